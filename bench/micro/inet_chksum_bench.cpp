// The checksum routine at even and odd start addresses and at the sizes the
// checksum tables use (1024-byte rows) and their limit (65535).
#include "core/inet_chksum.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace vorn::core;

namespace {

void BM_StandardChksum(benchmark::State &state)
{
  const auto len = static_cast<int>(state.range(0));
  const std::size_t shift = static_cast<std::size_t>(state.range(1));
  std::mt19937 gen(9);
  std::vector<unsigned char> room(static_cast<std::size_t>(len) + 2);
  for (unsigned char &b : room) {
    b = static_cast<unsigned char>(gen());
  }
  const unsigned char *data = room.data() + shift;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vorn_standard_chksum(data, len));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * len);
}
BENCHMARK(BM_StandardChksum)
    ->ArgNames({"len", "odd"})
    ->Args({64, 0})
    ->Args({1024, 0})
    ->Args({1024, 1})
    ->Args({65535, 0})
    ->Args({65535, 1});

} // namespace
