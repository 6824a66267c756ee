#ifndef WENDREL_OUTPUT_FORM_H
#define WENDREL_OUTPUT_FORM_H

#include "apps/http/wendrel/encode/form_traits.h"

#include "apps/http/wendrel/options/output_form_choice.h"

namespace wendrel::encode {

// The one place a form's traits are chosen.
const FormTraits &form_traits(options::OutputForm form);

} // namespace wendrel::encode

#endif
