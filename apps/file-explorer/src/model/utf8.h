#pragma once
// UTF-8 checks for file names: the kernel hands out raw bytes, the explorer shows text. The checks
// themselves are the system layer's; the model names them where its callers look for them.

#include "vemo_sys/utf8.h"

namespace fe {

using vemo_sys::is_ascii;
using vemo_sys::is_valid_utf8;
using vemo_sys::utf8_lossy;

}  // namespace fe
