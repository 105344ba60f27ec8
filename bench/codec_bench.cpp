#include "app/codec/codec.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>
#include <cstring>
#include <cstdlib>

// Counts heap allocations made through malloc (Qt's containers) and operator new, so that the benchmarks
// can report allocations per record. The counters only run inside an AllocationScope.
extern "C" void *__libc_malloc(size_t);
extern "C" void *__libc_calloc(size_t, size_t);
extern "C" void *__libc_realloc(void *, size_t);
extern "C" void __libc_free(void *);

namespace {
std::atomic<long> g_allocations{0};
std::atomic<bool> g_counting{false};
inline void countOne() {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

extern "C" void *malloc(size_t n) {
    countOne();
    return __libc_malloc(n);
}
extern "C" void *calloc(size_t n, size_t m) {
    countOne();
    return __libc_calloc(n, m);
}
extern "C" void *realloc(void *p, size_t n) {
    countOne();
    return __libc_realloc(p, n);
}
extern "C" void free(void *p) { __libc_free(p); }

namespace {

using namespace zyvo::codec;

struct AllocationScope {
    explicit AllocationScope() {
        g_allocations = 0;
        g_counting = true;
    }
    ~AllocationScope() { g_counting = false; }
    long count() const { return g_allocations.load(); }
};

// The first family's 343-byte preset record.
using Preset343Shape = PresetRecord343;

void reportAllocations(benchmark::State &state, long allocations, long operations) {
    state.counters["allocs_per_op"] = benchmark::Counter(double(allocations) / double(std::max(operations, 1L)));
}

void BM_Preset343_toBytes(benchmark::State &state) {
    Preset343Shape rec;
    long ops = 0;
    AllocationScope scope;
    for (auto _ : state) {
        QByteArray out = rec.toBytes();
        benchmark::DoNotOptimize(out.constData());
        ++ops;
    }
    reportAllocations(state, scope.count(), ops);
}
BENCHMARK(BM_Preset343_toBytes);

void BM_Preset343_fromBytes(benchmark::State &state) {
    Preset343Shape rec;
    QByteArray in(343, '\x11');
    long ops = 0;
    AllocationScope scope;
    for (auto _ : state) {
        rec.fromBytes(in);
        benchmark::DoNotOptimize(rec.level.value());
        ++ops;
    }
    reportAllocations(state, scope.count(), ops);
}
BENCHMARK(BM_Preset343_fromBytes);

// The largest schema record (controller map "2011", 149 bytes in about 200 integer fields).
void BM_Kob90rMidiCc_toBytes(benchmark::State &state) {
    auto rec = buildStructFromSchema(kob90rSchemaTable(), QStringLiteral("2011"));
    long ops = 0;
    AllocationScope scope;
    for (auto _ : state) {
        QByteArray out = rec->toBytes();
        benchmark::DoNotOptimize(out.constData());
        ++ops;
    }
    reportAllocations(state, scope.count(), ops);
}
BENCHMARK(BM_Kob90rMidiCc_toBytes);

void BM_Kob90rMidiCc_fromBytes(benchmark::State &state) {
    auto rec = buildStructFromSchema(kob90rSchemaTable(), QStringLiteral("2011"));
    const QByteArray in(rec->byteSize(), '\x05');
    long ops = 0;
    AllocationScope scope;
    for (auto _ : state) {
        rec->fromBytes(in);
        benchmark::ClobberMemory();
        ++ops;
    }
    reportAllocations(state, scope.count(), ops);
}
BENCHMARK(BM_Kob90rMidiCc_fromBytes);

// The 128-byte preset with its eleven bit-field heads.
void BM_Kob90rPreset_roundTrip(benchmark::State &state) {
    auto rec = buildStructFromSchema(kob90rSchemaTable(), QStringLiteral("1008"));
    QByteArray in(rec->byteSize(), '\x45');
    long ops = 0;
    AllocationScope scope;
    for (auto _ : state) {
        rec->fromBytes(in);
        QByteArray out = rec->toBytes();
        benchmark::DoNotOptimize(out.constData());
        ++ops;
    }
    reportAllocations(state, scope.count(), ops);
}
BENCHMARK(BM_Kob90rPreset_roundTrip);

void BM_Kob90rPreset_fromBytes(benchmark::State &state) {
    auto rec = buildStructFromSchema(kob90rSchemaTable(), QStringLiteral("1008"));
    const QByteArray in(rec->byteSize(), '\x45');
    long ops = 0;
    AllocationScope scope;
    for (auto _ : state) {
        rec->fromBytes(in);
        benchmark::ClobberMemory();
        ++ops;
    }
    reportAllocations(state, scope.count(), ops);
}
BENCHMARK(BM_Kob90rPreset_fromBytes);

// The same decode in proportion to a memcpy of its 128 bytes into storage that exists, timed in turns
// of 4,096 each so that the machine's load falls on both alike: x_memcpy is the median of the turns.
void BM_Kob90rPreset_fromBytesOverMemcpy(benchmark::State &state) {
    auto rec = buildStructFromSchema(kob90rSchemaTable(), QStringLiteral("1008"));
    const QByteArray in(rec->byteSize(), '\x45');
    QByteArray target(in.size(), '\0');
    constexpr int kTurn = 4096;
    std::vector<double> ratios;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kTurn; ++i) {
            rec->fromBytes(in);
            benchmark::ClobberMemory();
        }
        const auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < kTurn; ++i) {
            std::memcpy(target.data(), in.constData(), std::size_t(in.size()));
            benchmark::ClobberMemory();
        }
        const auto t2 = std::chrono::steady_clock::now();
        ratios.push_back(std::chrono::duration<double>(t1 - t0).count() / std::chrono::duration<double>(t2 - t1).count());
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["x_memcpy"] = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
}
BENCHMARK(BM_Kob90rPreset_fromBytesOverMemcpy)->Iterations(400);

// Byte-array records as the schema builds them ("Array" of "Uint8"), beside the copy of the same bytes
// that is the floor for any encoding of them.
void BM_SchemaByteArray_build(benchmark::State &state) {
    const int size = int(state.range(0));
    for (auto _ : state) {
        auto rec = buildSchemaArray(kob90rSchemaTable(), QStringLiteral("Uint8"), size);
        benchmark::DoNotOptimize(rec.get());
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_SchemaByteArray_build)->Arg(149)->Arg(4096)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

void BM_SchemaByteArray_toBytes(benchmark::State &state) {
    auto rec = buildSchemaArray(kob90rSchemaTable(), QStringLiteral("Uint8"), int(state.range(0)));
    for (auto _ : state) {
        QByteArray out = rec->toBytes();
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SchemaByteArray_toBytes)->Arg(128)->Arg(149)->Arg(1 << 20);

void BM_SchemaByteArray_fromBytes(benchmark::State &state) {
    auto rec = buildSchemaArray(kob90rSchemaTable(), QStringLiteral("Uint8"), int(state.range(0)));
    const QByteArray in(rec->byteSize(), '\x05');
    for (auto _ : state) {
        rec->fromBytes(in);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SchemaByteArray_fromBytes)->Arg(128)->Arg(149)->Arg(1 << 20);

// Float32 arrays as the schema builds them; the argument is the record's size in bytes, as for the
// byte arrays and the references below.
void BM_SchemaFloat32Array_fromBytes(benchmark::State &state) {
    auto rec = buildSchemaArray(kob90rSchemaTable(), QStringLiteral("Float32"), int(state.range(0) / 4));
    const QByteArray in(rec->byteSize(), '\x05');
    for (auto _ : state) {
        rec->fromBytes(in);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SchemaFloat32Array_fromBytes)->Arg(128)->Arg(4096)->Arg(1 << 20);

// The same array as a record of one Float32Field per value (the form the schema built before), for the
// comparison in the same run.
void BM_Float32FieldRecord_fromBytes(benchmark::State &state) {
    NamedStruct rec;
    for (int i = 0; i < int(state.range(0) / 4); ++i) rec.addChild(QString::number(i), std::make_unique<Float32Field>(0.0));
    rec.computeLayout();
    const QByteArray in(rec.byteSize(), '\x05');
    for (auto _ : state) {
        rec.fromBytes(in);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Float32FieldRecord_fromBytes)->Arg(128)->Arg(4096)->Arg(1 << 20);

void BM_SchemaFloat32Array_toBytes(benchmark::State &state) {
    auto rec = buildSchemaArray(kob90rSchemaTable(), QStringLiteral("Float32"), int(state.range(0) / 4));
    for (auto _ : state) {
        QByteArray out = rec->toBytes();
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SchemaFloat32Array_toBytes)->Arg(128)->Arg(4096)->Arg(1 << 20);

// Reference for toBytes: a new list holding a copy of the bytes.
void BM_Reference_copyIntoNewList(benchmark::State &state) {
    const QByteArray source(int(state.range(0)), '\x05');
    for (auto _ : state) {
        QByteArray out(source.constData(), source.size());
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Reference_copyIntoNewList)->Arg(128)->Arg(149)->Arg(4096)->Arg(1 << 20);

// Reference for fromBytes: a memcpy into storage that exists.
void BM_Reference_memcpy(benchmark::State &state) {
    const QByteArray source(int(state.range(0)), '\x05');
    QByteArray target(source.size(), '\0');
    for (auto _ : state) {
        std::memcpy(target.data(), source.constData(), std::size_t(source.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Reference_memcpy)->Arg(128)->Arg(149)->Arg(343)->Arg(4096)->Arg(1 << 20);

// Struct-path lookups the way the models address values ("amp.3"): a byte of an array inside a record.
void BM_Kob90rPreset_childByPath(benchmark::State &state) {
    auto rec = buildStructFromSchema(kob90rSchemaTable(), QStringLiteral("1008"));
    const QString path = QStringLiteral("amp.3");
    for (auto _ : state) benchmark::DoNotOptimize(rec->childByPath(path));
}
BENCHMARK(BM_Kob90rPreset_childByPath);

void BM_Pack7Bit_148(benchmark::State &state) {
    const QByteArray in(148, '\xA5');
    for (auto _ : state) {
        QByteArray packed = pack7BitBytes(in);
        QByteArray back = unpack7BitBytes(packed);
        benchmark::DoNotOptimize(back.constData());
    }
}
BENCHMARK(BM_Pack7Bit_148);

} // namespace
