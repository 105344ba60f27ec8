#pragma once

#include "app/catalog/effect_block_type.h"
#include "app/codec/fields.h"
#include "app/codec/int_field.h"
#include "app/codec/struct_node.h"

#include <QList>

#include <optional>
#include <vector>

namespace zyvo::catalog {

// One 3-byte model record of a model-assign bank.
std::unique_ptr<codec::ByteBlockField> newModelAssignRecord();

// The third family's model-assign table (558 bytes), the reply to request 14 with payload [5].
class StompModelAssignTable : public codec::StructNode {
public:
    StompModelAssignTable();
    codec::Uint8Field header{0};
    codec::ByteBlockField reserved{8};
    codec::StructArray ngBank;
    codec::StructArray cmpBank;
    codec::StructArray efxBank;
    codec::StructArray ampBank;
    codec::StructArray modBank;
    codec::StructArray dlyBank;
    codec::StructArray rvbBank;
    codec::StructArray plBank;
    QString typeName() const override { return QStringLiteral("StompModelAssignTable"); }
};

// The third family's global record (5 bytes), the reply to request 14 with payload [4].
class StompGlobalRecord : public codec::StructNode {
public:
    StompGlobalRecord();
    codec::Uint8Field first{0};
    codec::Uint8Field activeModel{8};
    codec::ByteBlockField para{3};
    QString typeName() const override { return QStringLiteral("StompGlobalRecord"); }
};

// First-family twins: the controller fills only the table's second byte.
class Qt40ModelAssignTable : public codec::StructNode {
public:
    Qt40ModelAssignTable();
    codec::Uint8Field first{0};
    codec::Uint8Field second{0};
    codec::ByteBlockField reserved{8};
    std::vector<std::unique_ptr<codec::StructArray>> banks;
    QString typeName() const override { return QStringLiteral("Qt40ModelAssignTable"); }
};

class Qt40GlobalRecord : public codec::StructNode {
public:
    Qt40GlobalRecord();
    codec::Uint8Field first{0};
    codec::Uint8Field second{0};
    codec::Uint8Field activeModel{8};
    codec::ByteBlockField para{3};
    QString typeName() const override { return QStringLiteral("Qt40GlobalRecord"); }
};

// The banks of a table, fresh and in table order: the third family's eight (ng 2, cmp 3, efx 16, amp 128,
// mod 20, dly 7, rvb 6, PL 1 records), the first family's seven (4, 4, 17, 29, 8, 6, 2).
std::vector<std::unique_ptr<codec::StructArray>> initStompModelAssignBanks();
std::vector<std::unique_ptr<codec::StructArray>> initQt40ModelAssignBanks();

std::unique_ptr<StompModelAssignTable> initStompModelAssignTable();
std::unique_ptr<StompGlobalRecord> initStompGlobalRecord();
std::unique_ptr<Qt40ModelAssignTable> initQt40ModelAssignTable();
std::unique_ptr<Qt40GlobalRecord> initQt40GlobalRecord();

// A decoded table from a device reply; none for a reply shorter than 3 bytes. A shorter reply than the
// whole table is decoded over a zero-filled table (the banks it does not reach stay zero).
std::unique_ptr<StompModelAssignTable> stompModelAssignTableFromReply(const QByteArray &reply);
// A decoded global record; none for an empty reply.
std::unique_ptr<StompGlobalRecord> stompGlobalRecordFromReply(const QByteArray &reply);

// The bank's records as 3-byte lists.
QList<QByteArray> modelAssignBankRecords(const codec::StructArray &bank);

} // namespace zyvo::catalog
