// What serving pays to look for changes: one look at a tree of 2,000 files
// in 20 directories, the page cache warm. Serving looks once a second while
// idle and once before each request that a look has not yet covered.
#include "apps/http/wendrel/serve/tree_watch.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace wendrel::serve;

namespace {

std::filesystem::path make_tree()
{
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "wendrel-tree-watch-bench";
  std::filesystem::remove_all(root);
  for (int d = 0; d < 20; ++d) {
    const std::filesystem::path dir = root / ("dir" + std::to_string(d));
    std::filesystem::create_directories(dir);
    for (int f = 0; f < 100; ++f) {
      std::ofstream(dir / ("file" + std::to_string(f) + ".html")) << "<p>" << d << ' ' << f << "</p>\n";
    }
  }
  return root;
}

void BM_TreeFingerprint2000Files(benchmark::State &state)
{
  const std::filesystem::path root = make_tree();
  for (auto _ : state) {
    benchmark::DoNotOptimize(tree_fingerprint(root.string(), true, false));
  }
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_TreeFingerprint2000Files)->Unit(benchmark::kMillisecond);

} // namespace
