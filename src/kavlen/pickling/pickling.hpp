// Pickle support of every class: __reduce__, __setstate__ and one reconstruction function
// per class, all driven by the class's state layout.
#pragma once

#include "core/classes.hpp"

namespace kavlen {

// The checksums each class accepts and the text that refuses others, shared by the classes
// of one field layout; false with an exception set.
bool create_pickling_constants() noexcept;

// Puts __reduce__ and __setstate__ into the dict of a readied class; false with an exception set.
bool install_pickling(ClassId id) noexcept;

// Binds the class's reconstruction function in the module namespace; false with an exception set.
bool bind_reconstruction_function(ClassId id) noexcept;

}  // namespace kavlen
