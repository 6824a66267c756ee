#include "apps/http/wendrel/rules/file_plan.h"

#include "apps/http/wendrel/rules/ext_list.h"
#include "apps/http/wendrel/rules/ssi.h"

namespace wendrel::rules {

namespace {

u8_t flags_of(const options::Settings &settings, bool is_ssi)
{
  if (!settings.includeHttpHeader) {
    return is_ssi ? kFlagSsi : 0;
  }
  if (is_ssi) {
    return kFlagSsi | kFlagHeaderIncluded; // no content length, so the header cannot persist
  }
  return kFlagHeaderIncluded | kFlagHeaderPersistent | (settings.useHttp11 ? kFlagHttp11 : 0);
}

// x for a name x.gz (x.br) of the "-precompressed:" list, in list order;
// never for an SSI file, whose bytes the server reads as they stand.
void plan_stored_form(const options::RunOptions &config, const std::string &dir, std::string_view name, FilePlan &plan)
{
  for (const std::string &ext : config.settings.precompressed) {
    if (name.size() > ext.size() + 1 && name.ends_with(ext) && name[name.size() - ext.size() - 1] == '.') {
      const std::string_view plain = name.substr(0, name.size() - ext.size() - 1);
      if (!is_ssi_file(config.settings, config.ssi, dir, plain)) {
        plan.stored_form_of = plain;
        plan.stored_ext = ext;
      }
      return;
    }
  }
}

} // namespace

FilePlan plan_file(const options::RunOptions &config, const std::string &dir, const char *name)
{
  const options::Settings &settings = config.settings;
  FilePlan plan;
  plan.excluded = file_to_exclude(settings, name);
  if (plan.excluded) {
    return plan;
  }
  plan.ssi = is_ssi_file(settings, config.ssi, dir, name);
  if (!plan.ssi) {
    plan_stored_form(config, dir, name, plan);
  }
  // Stored as x, the file is x to the exclude list too: "-x:map" must keep
  // app.js.map.gz out as it keeps app.js.map.
  if (!plan.stored_form_of.empty() && file_to_exclude(settings, plan.stored_form_of)) {
    FilePlan excluded;
    excluded.excluded = true;
    return excluded;
  }
  // The no-compression list is asked only for files with headers and no SSI.
  // A stored form is compressed already.
  plan.compress =
      settings.includeHttpHeader && !plan.ssi && plan.stored_form_of.empty() && file_can_be_compressed(settings, name);
  plan.flags = flags_of(settings, plan.ssi);
  return plan;
}

} // namespace wendrel::rules
