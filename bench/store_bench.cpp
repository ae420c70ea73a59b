// The player data store: a read is served from memory, a write commits to the file before it returns.
// Writes report their mean and 99th percentile, since one slow write is a dropped frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/desktop/sqlite_store.hpp"
#include "engine/log.hpp"

namespace {

// A scratch folder for one benchmark ($PYXALO_BENCH_DIR picks the disk, /tmp otherwise).
class ScratchDir {
public:
    ScratchDir() {
        const char* base = std::getenv("PYXALO_BENCH_DIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/pyxalo-bench-XXXXXX";
        if (mkdtemp(tmpl.data())) m_path = tmpl;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// A store holding about what a player's store holds.
void fill(engine::Store& store) {
    for (int i = 0; i < 40; ++i) store.setInt("logro" + std::to_string(i), i);
    store.setInt("monedas", 350);
    store.setText("OldTime", "Monday:June:2024");
}

void BM_StoreReadInt(benchmark::State& state) {
    ScratchDir dir;
    auto store = engine::SqliteStore::open(dir.path());
    fill(*store);
    for (auto _ : state) benchmark::DoNotOptimize(store->getInt("monedas"));
}
BENCHMARK(BM_StoreReadInt);

void BM_StoreReadText(benchmark::State& state) {
    ScratchDir dir;
    auto store = engine::SqliteStore::open(dir.path());
    fill(*store);
    for (auto _ : state) benchmark::DoNotOptimize(store->getText("OldTime"));
}
BENCHMARK(BM_StoreReadText);

enum class Write { Int, Text, RecordTable };

// Each iteration is one committed write, timed on its own (the record table's three places are one
// transaction). The journal is checkpointed every `checkpointEvery` writes outside the timing, as the
// game does on scene loads.
template <Write Kind>
void BM_StoreWrite(benchmark::State& state) {
    ScratchDir dir;
    auto store = engine::SqliteStore::open(dir.path());
    fill(*store);
    const int checkpointEvery = 500;
    std::vector<double> micros;
    micros.reserve(1 << 16);
    int32_t n = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if constexpr (Kind == Write::Text)
            store->setText("OldTime", n % 2 ? "Monday:June:2024" : "Tuesday:June:2024");
        else if constexpr (Kind == Write::RecordTable)
            store->setValues({{"Record2", n + 2}, {"Record3", n + 1}, {"Record", n + 3}});
        else
            store->setInt("virusDth", n);
        auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        micros.push_back(elapsed * 1e6);
        if (++n % checkpointEvery == 0) store->checkpoint();
    }
    if (!store->persistent()) state.SkipWithError("the store fell back to memory");
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros.empty() ? 0.0 : micros[size_t(q * double(micros.size() - 1))]; };
    double sum = 0;
    for (double m : micros) sum += m;
    state.counters["mean_us"] = micros.empty() ? 0.0 : sum / double(micros.size());
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = at(1.0);
}
BENCHMARK_TEMPLATE(BM_StoreWrite, Write::Int)->Name("BM_StoreWriteInt")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_StoreWrite, Write::Text)->Name("BM_StoreWriteText")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_StoreWrite, Write::RecordTable)
    ->Name("BM_StoreWriteRecordTable")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// What a scene load pays for the journal of a few hundred writes.
void BM_StoreCheckpoint(benchmark::State& state) {
    ScratchDir dir;
    auto store = engine::SqliteStore::open(dir.path());
    fill(*store);
    int32_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 200; ++i) store->setInt("virusDth", n++);
        state.ResumeTiming();
        store->checkpoint();
    }
}
BENCHMARK(BM_StoreCheckpoint)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::setLevel(engine::LogLevel::Warn);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
