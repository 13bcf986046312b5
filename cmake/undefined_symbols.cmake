# Fails the build when the module leaves one of its own symbols undefined. A shared library
# links with undefined symbols (the interpreter's are resolved at import), so a class unit
# that forgets to instantiate its registration would otherwise show only at a user's import.
# Run after the link: cmake -DNM=<nm> -DMODULE=<module file> -P undefined_symbols.cmake
execute_process(COMMAND "${NM}" -D -C --undefined-only "${MODULE}"
                OUTPUT_VARIABLE undefined RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${MODULE}")
endif()
string(REGEX MATCHALL "kavlen::[^\n]*" missing "${undefined}")
if(missing)
  list(JOIN missing "\n  " listed)
  message(FATAL_ERROR "The module uses symbols that no unit defines:\n  ${listed}\n"
                      "Each class of value_classes needs its unit to instantiate registration<...>() "
                      "for its ids (see vectors/vec2.cpp).")
endif()
