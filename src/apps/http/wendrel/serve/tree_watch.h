#ifndef WENDREL_TREE_WATCH_H
#define WENDREL_TREE_WATCH_H

#include <string>

namespace wendrel::serve {

// What the conversion of a tree depends on, taken by looking at every entry
// (polling; no system's change notification covers the three platforms
// alike): each entry's path, kind, size, identity and the times of its last
// change of content and of status. Directories whose names begin with "."
// are passed over, as the walk passes them, unless dot_dirs (the walk enters
// some of them); with subs false only the top directory is looked at.
std::string tree_fingerprint(const std::string &dir, bool subs, bool dot_dirs);

} // namespace wendrel::serve

#endif
