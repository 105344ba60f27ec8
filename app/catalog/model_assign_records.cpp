/*
 * Describes the model-assign tables and global records of the third and first device families as
 * field layouts, and fills the third family's from device replies. Each table is a few leading
 * fields followed by banks of 3-byte records. The constructors add the fields in layout order and
 * then compute the layout.
 */
#include "app/catalog/model_assign_records.h"

namespace zyvo::catalog {

namespace {
codec::StructArray::Factory recordFactory() {
    return [](int) -> std::unique_ptr<codec::StructNode> { return newModelAssignRecord(); };
}
} // namespace

std::unique_ptr<codec::ByteBlockField> newModelAssignRecord() { return std::make_unique<codec::ByteBlockField>(3); }

// The banks hold 2 + 3 + 16 + 128 + 20 + 7 + 6 + 1 = 183 records, 549 bytes.
// initStompModelAssignBanks repeats these counts, so change both together.
StompModelAssignTable::StompModelAssignTable()
    : ngBank(2, recordFactory()), cmpBank(3, recordFactory()), efxBank(16, recordFactory()),
      ampBank(128, recordFactory()), modBank(20, recordFactory()), dlyBank(7, recordFactory()),
      rvbBank(6, recordFactory()), plBank(1, recordFactory()) {
    addFields({&header, &reserved, &ngBank, &cmpBank, &efxBank, &ampBank, &modBank, &dlyBank, &rvbBank, &plBank});
    computeLayout();
}

StompGlobalRecord::StompGlobalRecord() {
    addFields({&first, &activeModel, &para});
    computeLayout();
}

Qt40ModelAssignTable::Qt40ModelAssignTable() : banks(initQt40ModelAssignBanks()) {
    std::vector<codec::StructNode *> fields{&first, &second, &reserved};
    // The fields are raw pointers to objects that banks owns, so its elements must not be replaced
    // after construction.
    for (const auto &bank : banks) fields.push_back(bank.get());
    addFields(fields);
    computeLayout();
}

namespace {
std::vector<std::unique_ptr<codec::StructArray>> banksOf(std::initializer_list<int> counts) {
    std::vector<std::unique_ptr<codec::StructArray>> out;
    for (int n : counts) out.push_back(std::make_unique<codec::StructArray>(n, recordFactory()));
    return out;
}
} // namespace

std::vector<std::unique_ptr<codec::StructArray>> initStompModelAssignBanks() { return banksOf({2, 3, 16, 128, 20, 7, 6, 1}); }
// Qt40ModelAssignTable takes its banks from here, so these 70 records (210 bytes) fix its layout.
std::vector<std::unique_ptr<codec::StructArray>> initQt40ModelAssignBanks() { return banksOf({4, 4, 17, 29, 8, 6, 2}); }

Qt40GlobalRecord::Qt40GlobalRecord() {
    addFields({&first, &second, &activeModel, &para});
    computeLayout();
}

std::unique_ptr<StompModelAssignTable> initStompModelAssignTable() { return std::make_unique<StompModelAssignTable>(); }
std::unique_ptr<StompGlobalRecord> initStompGlobalRecord() { return std::make_unique<StompGlobalRecord>(); }
std::unique_ptr<Qt40ModelAssignTable> initQt40ModelAssignTable() { return std::make_unique<Qt40ModelAssignTable>(); }
std::unique_ptr<Qt40GlobalRecord> initQt40GlobalRecord() { return std::make_unique<Qt40GlobalRecord>(); }

std::unique_ptr<StompModelAssignTable> stompModelAssignTableFromReply(const QByteArray &reply) {
    // Fewer than 3 bytes give null; a longer reply that stops short of the table's size still goes
    // through the padded decode.
    if (reply.size() < 3) return nullptr;
    auto table = initStompModelAssignTable();
    table->fromBytesPadded(reply, table->byteSize());
    return table;
}

std::unique_ptr<StompGlobalRecord> stompGlobalRecordFromReply(const QByteArray &reply) {
    // A single byte is enough here, as the padded decode takes short replies too.
    if (reply.isEmpty()) return nullptr;
    auto record = initStompGlobalRecord();
    record->fromBytesPadded(reply, record->byteSize());
    return record;
}

QList<QByteArray> modelAssignBankRecords(const codec::StructArray &bank) {
    QList<QByteArray> out;
    // The cast relies on elements made by recordFactory, so pass only banks of model-assign
    // records.
    for (int i = 0; i < bank.count(); ++i) out.append(bank.structArrayAt<codec::ByteBlockField>(i)->data());
    return out;
}

} // namespace zyvo::catalog
