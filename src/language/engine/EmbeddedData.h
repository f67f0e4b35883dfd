#pragma once
#include <string>
#include <string_view>

// Data items built into the program (the grammar table). The lookup upper-cases the
// requested name and turns every '.' into '_'; an unknown name gives an empty item.
std::string_view FindEmbeddedData(std::string_view name);

// The name rule of the lookup, exposed for tests.
std::string EmbeddedDataKey(std::string_view name);
