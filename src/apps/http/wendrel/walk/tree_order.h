#ifndef WENDREL_TREE_ORDER_H
#define WENDREL_TREE_ORDER_H

#include "apps/http/wendrel/walk/run_config.h"

#include "apps/http/wendrel/rules/stored_forms.h"

#include "apps/http/wendrel/sys/dir_listing.h"

#include <string>

namespace wendrel::walk {

// What is done with the entries of one listed directory, in the walk's
// order; told by visit_directory, which alone decides that order and which
// entries are passed over by name. The walk and the planner of compression
// ahead both take the tree this way.
class DirectoryVisitor {
public:
  virtual ~DirectoryVisitor() = default;
  // The subdirectory entry is entered.
  virtual void subdirectory(const sys::DirEntry &entry) = 0;
  // -exclude: leaves out the subdirectory entry (at path), never opened.
  virtual void excluded_subdirectory(const std::string &path, const std::string &pattern) = 0;
  // Every subdirectory has been taken; the files follow.
  virtual void file_pass() = 0;
  // The file entry is handed on; stored tells which files give way to a
  // stored form, with "-precompressed:", else it is null.
  virtual void file(const sys::DirEntry &entry, const rules::StoredForms *stored) = 0;
  // -exclude: leaves out the file entry (at path), never opened.
  virtual void excluded_file(const std::string &path, const std::string &pattern) = 0;
};

// The entries of listing, the walked directory dir (as the walk keeps its
// path from the content directory), told to visitor in the walk's order.
void visit_directory(const RunConfig &config, const std::string &dir, const sys::DirListing &listing,
                     DirectoryVisitor &visitor);

} // namespace wendrel::walk

#endif
