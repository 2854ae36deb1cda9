// The hot paths of common/: integer formatting, runs of characters, reads.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>

#include "failure.hpp"
#include "reader.hpp"
#include "writer.hpp"

namespace {

// The buffers of the streams each benchmark makes.
char writer_buffer[console::Writer::capacity];
char reader_buffer[console::Reader::capacity];

// The static descriptor is opened on the first call, shared by the benchmarks that write, and
// stays open until the process ends.
int null_output() {
    static int fd = ::open("/dev/null", O_WRONLY);
    return fd;
}

void integers(benchmark::State& state) {
    auto out = std::make_unique<console::Writer>(null_output(), failure::output_failed, writer_buffer);
    // Carried over from one iteration to the next, so the numbers get longer as the run goes on:
    // the first has 9 digits, the second 10 (1975308642), the thousandth 12.
    std::int64_t value = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) out->integer(value += 987654321);
        out->character(' ');
    }
    // The timing stops when the loop ends, so what is still in the buffer here is written outside
    // the measured time.
    out->flush();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(integers);

void fill(benchmark::State& state) {
    auto out = std::make_unique<console::Writer>(null_output(), failure::output_failed, writer_buffer);
    for (auto _ : state) out->fill(' ', state.range(0));
    out->flush();
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(fill)->Arg(7)->Arg(1000)->Arg(1 << 20);

void repeat(benchmark::State& state) {
    auto out = std::make_unique<console::Writer>(null_output(), failure::output_failed, writer_buffer);
    for (auto _ : state) out->repeat("*A", state.range(0));
    out->flush();
    // Times 2 because "*A" is two bytes for each repetition.
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(repeat)->Arg(7)->Arg(1000)->Arg(1 << 20);

void characters(benchmark::State& state) {
    auto out = std::make_unique<console::Writer>(null_output(), failure::output_failed, writer_buffer);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) out->character('*');
    }
    out->flush();
    state.SetBytesProcessed(state.iterations() * 1000);
}
BENCHMARK(characters);

// A megabyte of numbers in memory, read back with decimal reads.
void decimal_reads(benchmark::State& state) {
    std::string numbers;
    while (numbers.size() < (1 << 20)) numbers += std::to_string(numbers.size() * 7919) + "\n";
    // An anonymous file in memory, so no disk takes part in the reads. Writing leaves its offset
    // at the end, hence the seek at the start of each iteration.
    int fd = ::memfd_create("numbers", 0);
    if (::write(fd, numbers.data(), numbers.size()) != static_cast<ssize_t>(numbers.size())) {
        state.SkipWithError("cannot write the numbers");
        return;
    }
    std::int64_t count = 0;
    for (auto _ : state) {
        ::lseek(fd, 0, SEEK_SET);
        // A new reader for each pass, since the last one has met the end of the input; making it
        // is part of the measured time.
        auto reader = std::make_unique<console::Reader>(fd, reader_buffer);
        std::int32_t n = 0;
        while (reader->decimal(n)) ++count;
        // Keeps the compiler from dropping the parsed value as unused.
        benchmark::DoNotOptimize(n);
    }
    // `count` already runs over all iterations, so it is not multiplied by them, while the byte
    // count below is for one pass and must be.
    state.SetItemsProcessed(count);
    state.SetBytesProcessed(state.iterations() * numbers.size());
    ::close(fd);
}
BENCHMARK(decimal_reads);

}  // namespace
