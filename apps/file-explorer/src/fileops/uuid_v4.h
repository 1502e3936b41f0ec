#pragma once
// Random UUIDs for private names that nobody else can guess or take by accident.

#include <string>

namespace fe {

// A fresh version 4 UUID from the system's secure random source, as 36 characters of lower-case
// hexadecimal text with hyphens ("xxxxxxxx-xxxx-4xxx-[89ab]xxx-xxxxxxxxxxxx").
std::string random_uuid_v4();

}  // namespace fe
