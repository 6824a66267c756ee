#ifndef WENDREL_RUN_CONFIG_H
#define WENDREL_RUN_CONFIG_H

#include "apps/http/wendrel/options/settings.h"

#include "apps/http/wendrel/sys/file_id.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace wendrel::walk {

// An output of the run that stands as a regular file at start. The walk
// passes over an earlier output; meeting any other such file (a content file
// with a second name that is the target) ends the run with refusal, since the
// join would write the new text into it.
struct OwnOutput {
  sys::FileId id;
  std::string refusal;
};

// What the walk and the conversion only read during one run: the command
// line's options, and what the run adds before the walk.
struct RunConfig : options::RunOptions {
  // Starts from the command line's options.
  explicit RunConfig(options::RunOptions options = {}) : options::RunOptions(std::move(options)) {}

  // The content directory as the messages show it.
  std::string content_dir;
  // The start directory, absolute, from which the outputs are named.
  std::string start_dir;
  // The target and the dependency file, each when it existed as a regular
  // file at start: the walk must not convert a previous output into the new one.
  std::vector<OwnOutput> own_outputs;
  // Whether conversion keeps what it made of each file (for -report:,
  // -max: and -alias:); a run without them holds nothing per file.
  bool keeps_converted = false;

  // The output among own_outputs that id names, or null.
  const OwnOutput *own_output(const sys::FileId &id) const
  {
    const auto it =
        std::find_if(own_outputs.begin(), own_outputs.end(), [&](const OwnOutput &output) { return output.id == id; });
    return it == own_outputs.end() ? nullptr : &*it;
  }
};

} // namespace wendrel::walk

#endif
