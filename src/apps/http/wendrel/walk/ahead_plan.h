#ifndef WENDREL_AHEAD_PLAN_H
#define WENDREL_AHEAD_PLAN_H

#include "apps/http/wendrel/walk/run_config.h"

#include "apps/http/wendrel/convert/deflate_prefetch.h"

#include "apps/http/wendrel/sys/tree_fs.h"

namespace wendrel::walk {

// Lists the tree fs below the content directory, open as content, as the walk
// will, and returns every file the walk will convert and may compress,
// in its order, with the directories numbered as the walk lists them. What
// cannot be listed or looked at is left out: the walk meets it itself.
convert::AheadPlan plan_ahead(sys::TreeFs &fs, const RunConfig &config, const sys::TreeHandle &content);

} // namespace wendrel::walk

#endif
