#pragma once

namespace secpanel {

// Registers every type that crosses a signal of the panel model, under the
// names the signal signatures spell, so queued connections and signal spies
// can carry them. Safe to call any number of times; the model's base classes
// call it from their constructors.
void registerMetaTypes();

} // namespace secpanel
