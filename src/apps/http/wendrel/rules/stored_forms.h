#ifndef WENDREL_STORED_FORMS_H
#define WENDREL_STORED_FORMS_H

#include "apps/http/wendrel/options/settings.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace wendrel::rules {

// With "-precompressed:", which files of one directory give way to a
// stored form: x when x.gz (x.br) stands for it, and a stored form of x
// when another one, of an extension earlier in the list, stands for x. A
// stored form that has a stored form itself (x.gz.gz) gives way and stands
// for nothing. The set of names is the directory's files.
class StoredForms {
public:
  StoredForms(const options::RunOptions &config, std::string dir, std::set<std::string, std::less<>> files)
      : config_(config), dir_(std::move(dir)), files_(std::move(files))
  {
  }

  // The file that takes the place of name, if one does, with the name it stands for.
  struct Replacement {
    std::string by;
    std::string stands_for;
  };
  std::optional<Replacement> replacement(const std::string &name) const;

private:
  // The file that stands for name: its first stored form that has none itself.
  std::optional<std::string> stored_form(const std::string &name) const;

  const options::RunOptions &config_;
  std::string dir_;
  std::set<std::string, std::less<>> files_;
};

} // namespace wendrel::rules

#endif
