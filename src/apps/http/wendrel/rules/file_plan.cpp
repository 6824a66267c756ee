#include "rules/file_plan.h"

#include "rules/ext_list.h"
#include "rules/ssi.h"

namespace {

u8_t flags_of(const Settings &settings, bool is_ssi)
{
  if (!settings.includeHttpHeader) {
    return is_ssi ? kFlagSsi : 0;
  }
  if (is_ssi) {
    return kFlagSsi | kFlagHeaderIncluded; // no content length, so the header cannot persist
  }
  return kFlagHeaderIncluded | kFlagHeaderPersistent | (settings.useHttp11 ? kFlagHttp11 : 0);
}

} // namespace

FilePlan plan_file(const RunConfig &config, const std::string &dir, const char *name)
{
  const Settings &settings = config.settings;
  FilePlan plan;
  plan.excluded = file_to_exclude(settings, name);
  if (plan.excluded) {
    return plan;
  }
  plan.ssi = is_ssi_file(settings, config.ssi, dir, name);
  // The no-compression list is asked only for files with headers and no SSI.
  plan.compress = settings.includeHttpHeader && !plan.ssi && file_can_be_compressed(settings, name);
  plan.flags = flags_of(settings, plan.ssi);
  return plan;
}
