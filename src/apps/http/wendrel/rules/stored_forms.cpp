/*
 * Settles by name which file of a directory is kept when several hold the same content, asking
 * plan_file what each candidate stands for.
 */
#include "apps/http/wendrel/rules/stored_forms.h"

#include "apps/http/wendrel/rules/file_plan.h"

namespace wendrel::rules {

std::optional<std::string> StoredForms::stored_form(const std::string &name) const
{
  for (const std::string &ext : config_.settings.precompressed) {
    std::string candidate = name + "." + ext;
    // The recursion ends because each candidate is longer than its name and must be in files_.
    // With a, a.gz and a.gz.gz, a.gz is passed over and a stays.
    if (files_.contains(candidate) && plan_file(config_, dir_, candidate.c_str()).stored_form_of == name &&
        !stored_form(candidate)) {
      return candidate;
    }
  }
  return std::nullopt;
}

std::optional<StoredForms::Replacement> StoredForms::replacement(const std::string &name) const
{
  if (const auto own = stored_form(name)) {
    return Replacement{*own, name};
  }
  const std::string target = plan_file(config_, dir_, name.c_str()).stored_form_of;
  if (!target.empty()) {
    if (auto winner = stored_form(target); winner && *winner != name) {
      return Replacement{*winner, target};
    }
  }
  return std::nullopt;
}

} // namespace wendrel::rules
