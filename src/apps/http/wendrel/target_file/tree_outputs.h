#ifndef WENDREL_TREE_OUTPUTS_H
#define WENDREL_TREE_OUTPUTS_H

#include "apps/http/wendrel/walk/run_config.h"

#include <optional>
#include <string>
#include <vector>

namespace wendrel::target_file {

// Before anything is made: ends the run when the target or the dependency
// file names a data stream of a file (Windows), or the target exists as a
// FIFO or device.
void refuse_unfit_outputs(const std::string &targetfile, const std::optional<std::string> &depfile);

// Before anything is made: ends the run when the target or the dependency
// file stands as a regular file inside the content tree (by real paths) or
// with a second name, and is no output of an earlier run, which the run
// would replace with its own text or write into. An earlier target begins
// with the preamble's first line; an earlier dependency file with the
// target's name and ":".
// A target that is a -ssi: list file given (loaded or not) is refused too.
void refuse_outputs_in_tree(const std::string &content_dir, const std::string &targetfile,
                            const std::optional<std::string> &depfile, const std::vector<std::string> &ssi_lists);

// Before anything is made: ends the run when the -report: file lies in the
// content tree (by real paths, made or not) or has a second name, where the
// next run would convert it or a content file would be replaced, or when it
// is an input of the run (inputs: the SSI lists, the header rules file).
void refuse_report_in_tree(const std::string &content_dir, const std::string &report,
                           const std::vector<std::string> &inputs);

// The target and the dependency file that stand as regular files at start
// (links followed), each with the refusal the walk gives on meeting it when
// it is no earlier output.
std::vector<walk::OwnOutput> existing_outputs(const std::string &targetfile, const std::optional<std::string> &depfile);

} // namespace wendrel::target_file

#endif
