#ifndef WENDREL_TREE_OUTPUTS_H
#define WENDREL_TREE_OUTPUTS_H

#include <optional>
#include <string>

// Before anything is made: ends the run when the target or the dependency
// file stands as a regular file inside the content tree (by real paths) and
// is no output of an earlier run, which the run would replace with its own
// text. An earlier target begins with the preamble's first line; an earlier
// dependency file with the target's name and ":".
void refuse_outputs_in_tree(const std::string &content_dir, const std::string &targetfile,
                            const std::optional<std::string> &depfile);

#endif
