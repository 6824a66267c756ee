#ifndef WENDREL_AHEAD_PLAN_H
#define WENDREL_AHEAD_PLAN_H

#include "convert/deflate_prefetch.h"
#include "options/settings.h"
#include "sys/fd.h"

// Lists the tree below the content directory, open as content, as the walk
// will, and returns every file the walk will convert and may compress,
// in its order, with the directories numbered as the walk lists them. What
// cannot be listed or looked at is left out: the walk meets it itself.
AheadPlan plan_ahead(const RunConfig &config, const Fd &content);

#endif
