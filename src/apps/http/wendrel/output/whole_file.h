#ifndef WENDREL_WHOLE_FILE_H
#define WENDREL_WHOLE_FILE_H

#include <string>
#include <string_view>

namespace wendrel::output {

// Writes text to path through a new file beside it (create_beside),
// renamed into place, so that no half-written file ever stands under its
// name; a symbolic link at path stays a link, and the file it names is
// replaced. The new file is removed on failure. Ends the run on failure.
void write_whole_file(const std::string &path, std::string_view text);

} // namespace wendrel::output

#endif
