// SPDX-License-Identifier: GPL-3.0-or-later
#include "sample-service/faults.h"

namespace tamberlo::sample {

void Faults::reset() {
// Each row becomes a store of a value-initialised type, false or 0, into its atomic.
#define TAMBERLO_SAMPLE_FAULT_OFF(type, field, option, help) field = type{};
  TAMBERLO_SAMPLE_FAULTS(TAMBERLO_SAMPLE_FAULT_OFF)
#undef TAMBERLO_SAMPLE_FAULT_OFF
}

void Faults::take_from(const Faults& other) {
// Each field is loaded and stored on its own; the set is not copied as one step.
#define TAMBERLO_SAMPLE_FAULT_TAKE(type, field, option, help) field = other.field.load();
  TAMBERLO_SAMPLE_FAULTS(TAMBERLO_SAMPLE_FAULT_TAKE)
#undef TAMBERLO_SAMPLE_FAULT_TAKE
}

}  // namespace tamberlo::sample
