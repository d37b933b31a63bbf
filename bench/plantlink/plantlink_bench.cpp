// Throughput of the frame parser, the tag list chunk decoder and an LZO
// round trip, each beside a memcpy of the same bytes in the same run; the
// closing lines print each as a ratio to its memcpy baseline.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "plantlink/core/frame_header.h"
#include "plantlink/core/frame_parser.h"
#include "plantlink/core/lzo_block.h"
#include "plantlink/core/packed_tag_record.h"
#include "plantlink/core/tag_list_chunk.h"

using namespace plantlink;

namespace {

// Valid frames of 200-byte payloads with 20 bytes of garbage between them.
const std::vector<uint8_t>& frameStream() {
    // Built on the first call and then shared, so the parser and its memcpy baseline run over
    // identical bytes. The fixed seed gives the same random numbers in every run.
    static const std::vector<uint8_t> stream = [] {
        std::mt19937 rng(1);
        std::vector<uint8_t> out;
        std::vector<uint8_t> payload(200);
        CByteBuffer frame;
        // The size is checked only before a whole garbage-and-frame pass is added, so the stream
        // ends somewhat past 4194304 bytes.
        while (out.size() < (4u << 20)) {
            for (auto& b : payload) b = static_cast<uint8_t>(rng());
            buildFrame(frame, 155, payload);
            // About half of the garbage bytes are 0x5A and the rest random, so that value often
            // stands in a row between frames.
            for (int i = 0; i < 20; ++i) out.push_back(static_cast<uint8_t>(rng() % 2 ? 0x5A : rng()));
            out.insert(out.end(), frame.data(), frame.data() + frame.size());
        }
        return out;
    }();
    return stream;
}

// Packs 1000 records whose fields repeat with different periods. Record 8, for example, is
// PLANT01.UNIT008.TAG0008.PV in DCS0 with unit MPa and id 9.
std::vector<uint8_t> tagRecords() {
    CByteBuffer records;
    for (int i = 0; i < 1000; ++i) {
        t_tagitem item{};
        // snprintf cuts the text at the size of the field and still terminates it, so a longer
        // pattern cannot run into the next field.
        std::snprintf(item.name, sizeof item.name, "PLANT%02d.UNIT%03d.TAG%04d.PV", i % 7, i % 113, i);
        std::snprintf(item.dbname, sizeof item.dbname, "DCS%d", i % 4);
        std::snprintf(item.dbtagname, sizeof item.dbtagname, "AI%05d", i);
        std::snprintf(item.desc, sizeof item.desc, "flow of line %d to boiler %d", i % 40, i % 3);
        std::snprintf(item.unit, sizeof item.unit, "%s", i % 2 ? "t/h" : "MPa");
        item.id = i + 1;
        item.type = 5;
        appendPackedTagRecord(records, item);
    }
    return {records.data(), records.data() + records.size()};
}

void MemcpyFrameStream(benchmark::State& state) {
    const auto& stream = frameStream();
    std::vector<uint8_t> copy(stream.size());
    for (auto _ : state) {
        // The same 8192-byte steps in which FrameParser is fed, the last one shortened to what is
        // left, so the two cases walk the stream alike.
        for (size_t at = 0; at < stream.size(); at += 8192)
            std::memcpy(copy.data() + at, stream.data() + at, std::min<size_t>(8192, stream.size() - at));
        // Together these two calls make the compiler assume that the copied bytes are read;
        // without them it could drop the memcpy.
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    // The total over all iterations; the library divides it by the time and publishes the
    // bytes_per_second counter that RatioReporter collects.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(MemcpyFrameStream);

void FrameParser(benchmark::State& state) {
    const auto& stream = frameStream();
    size_t frames = 0;
    for (auto _ : state) {
        // A new parser for each pass, so nothing left over from the end of the stream reaches the
        // start of the next pass.
        CFrameParser parser;
        for (size_t at = 0; at < stream.size(); at += 8192) {
            std::span<const uint8_t> chunk(stream.data() + at, std::min<size_t>(8192, stream.size() - at));
            // One step can hold many frames. The chunk is handed over once and then emptied, so
            // further calls only draw on what the parser still holds; passing it again would feed
            // the same bytes twice. The loop ends when feed reports anything but Complete.
            while (parser.feed(chunk) == CFrameParser::Status::Complete) {
                ++frames;
                parser.resetFrame();
                chunk = {};
            }
        }
    }
    benchmark::DoNotOptimize(frames);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(FrameParser);

void MemcpyTagRecords(benchmark::State& state) {
    const auto records = tagRecords();
    std::vector<uint8_t> copy(records.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), records.data(), records.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * records.size()));
}
BENCHMARK(MemcpyTagRecords);

void TagListChunkDecode(benchmark::State& state) {
    const auto records = tagRecords();
    CByteBuffer chunk;
    // Packed once outside the timed loop, so only the decoding is measured.
    appendTagListChunk(chunk, records);
    for (auto _ : state) {
        auto decoded = decodeTagListChunk(chunk.bytes());
        benchmark::DoNotOptimize(decoded.data.data());
    }
    // Counts the unpacked bytes, not the chunk's, to match MemcpyTagRecords. A chunk_ratio of 0.25
    // would mean that the chunk is a quarter of the records' size.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * records.size()));
    state.counters["chunk_ratio"] = static_cast<double>(chunk.size()) / static_cast<double>(records.size());
}
BENCHMARK(TagListChunkDecode);

std::vector<uint8_t> lzoInput() {
    std::vector<uint8_t> data;
    const auto records = tagRecords();
    while (data.size() < (1u << 20)) data.insert(data.end(), records.begin(), records.end());
    // Cuts the repeated records to exactly 1048576 bytes. The cut may fall inside a record, which
    // does no harm as the data is only compressed and copied.
    data.resize(1u << 20);
    return data;
}

void MemcpyLzoInput(benchmark::State& state) {
    const auto data = lzoInput();
    std::vector<uint8_t> a(data.size()), b(data.size());
    for (auto _ : state) {
        std::memcpy(a.data(), data.data(), data.size());  // one copy each way, as the round trip
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    // The data counts once although it is copied twice, as LzoRoundTrip counts it once for packing
    // and unpacking.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(MemcpyLzoInput);

void LzoRoundTrip(benchmark::State& state) {
    const auto data = lzoInput();
    std::vector<uint8_t> back;
    size_t packed = 0;
    for (auto _ : state) {
        // Made anew in each iteration because the compressor appends; a block kept across
        // iterations would grow and the decoder would start at the old data. Its allocation is
        // therefore part of the measured time.
        CByteBuffer block;
        appendCompressedBlock(block, data);
        packed = block.size();
        auto decoded = decompressBlock(block.bytes());
        benchmark::DoNotOptimize(decoded.data.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
    state.counters["compressed_ratio"] = static_cast<double>(packed) / static_cast<double>(data.size());
}
BENCHMARK(LzoRoundTrip);

// Collects each benchmark's bytes per second to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            auto it = r.counters.find("bytes_per_second");
            // The key has to equal the names listed in main. When several runs carry the same
            // name, the last one stays.
            if (it != r.counters.end()) rates[r.benchmark_name()] = it->second;
        }
    }
    std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::pair<const char*, const char*> pairs[] = {{"FrameParser", "MemcpyFrameStream"},
                                                         {"TagListChunkDecode", "MemcpyTagRecords"},
                                                         {"LzoRoundTrip", "MemcpyLzoInput"}};
    std::printf("\n%-22s %12s %12s %10s\n", "measure", "MB/s", "memcpy MB/s", "ratio");
    for (auto [name, base] : pairs) {
        // A pair is skipped unless both of its benchmarks ran, for example when a filter on the
        // command line left one out.
        if (!reporter.rates.count(name) || !reporter.rates.count(base)) continue;
        // Decimal megabytes: 2e9 against 8e9 bytes per second prints 2000.0, 8000.0 and a ratio of
        // 0.2500.
        const double a = reporter.rates[name] / 1e6, b = reporter.rates[base] / 1e6;
        std::printf("%-22s %12.1f %12.1f %10.4f\n", name, a, b, a / b);
    }
    benchmark::Shutdown();
    return 0;
}
