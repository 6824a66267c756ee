// The byte-list writer against plain per-byte snprintf, the obvious way to
// write the same text.
#include "apps/http/wendrel/encode/byte_list.h"
#include "apps/http/wendrel/encode/output_form.h"

#include "apps/http/wendrel/output/sink.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

using namespace wendrel::options;
using namespace wendrel::output;
using namespace wendrel::encode;

namespace {

std::vector<unsigned char> random_bytes(std::size_t n)
{
  std::mt19937 gen(7);
  std::vector<unsigned char> bytes(n);
  for (unsigned char &b : bytes) {
    b = static_cast<unsigned char>(gen());
  }
  return bytes;
}

// Takes the text and drops it, to time the writer without a growing string.
class NullSink : public Sink {
public:
  NullSink() : Sink("(null)") {}
  bool try_write(const char *data, std::size_t len) override
  {
    benchmark::DoNotOptimize(data);
    written += len;
    return true;
  }
  std::size_t written = 0;
};

void BM_FormatByteList(benchmark::State &state)
{
  const auto len = static_cast<std::size_t>(state.range(0));
  const std::vector<unsigned char> bytes = random_bytes(len);
  std::vector<char> out(byte_list_max_text(len));
  for (auto _ : state) {
    int counter = 0;
    benchmark::DoNotOptimize(format_byte_list(out.data(), bytes.data(), len, &counter));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * len));
}
BENCHMARK(BM_FormatByteList)->Arg(16)->Arg(1000)->Arg(64 << 10)->Arg(1 << 20);

void BM_SnprintfReference(benchmark::State &state)
{
  const auto len = static_cast<std::size_t>(state.range(0));
  const std::vector<unsigned char> bytes = random_bytes(len);
  std::vector<char> out(byte_list_max_text(len) + 8);
  for (auto _ : state) {
    char *p = out.data();
    int counter = 0;
    for (unsigned char b : bytes) {
      p += std::snprintf(p, 8, "0x%02x,", b);
      if (++counter % 16 == 0) {
        *p++ = '\r';
        *p++ = '\n';
      }
    }
    benchmark::DoNotOptimize(p);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * len));
}
BENCHMARK(BM_SnprintfReference)->Arg(64 << 10)->Arg(1 << 20);

// Printable ASCII with a line feed now and then, as pages and scripts are.
std::vector<unsigned char> text_bytes(std::size_t n)
{
  std::mt19937 gen(7);
  std::vector<unsigned char> bytes(n);
  for (unsigned char &b : bytes) {
    const unsigned r = gen() % 64;
    b = static_cast<unsigned char>(r == 0 ? '\n' : 'a' + r % 26);
  }
  return bytes;
}

// Into a string (which measures its growth too) and into a sink that drops
// the text; random bytes in both forms, text in the string form.
template <class S, OutputForm form, bool text = false> void BM_RawDataWriter(benchmark::State &state)
{
  const auto len = static_cast<std::size_t>(state.range(0));
  const std::vector<unsigned char> bytes = text ? text_bytes(len) : random_bytes(len);
  RawDataBuffer file_buffer_c;
  for (auto _ : state) {
    S sink;
    RawDataWriter raw(sink, file_buffer_c, form_traits(form));
    raw.add(bytes);
    raw.finish();
    benchmark::DoNotOptimize(&sink);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * len));
}
BENCHMARK_TEMPLATE(BM_RawDataWriter, StringSink, OutputForm::Bytes)
    ->Arg(200)
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_RawDataWriter, NullSink, OutputForm::Bytes)
    ->Arg(200)
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_RawDataWriter, NullSink, OutputForm::String)
    ->Arg(200)
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_RawDataWriter, NullSink, OutputForm::String, true)
    ->Arg(200)
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMicrosecond);

} // namespace
