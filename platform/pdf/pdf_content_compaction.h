// Making a page's contents smaller without changing what they show, for every writer of
// PDF files: the passes over the operators, and deflating what they leave.
#pragma once

#include "platform/pdf/pdf_content_operators.h"

#include <cstdint>
#include <limits>
#include <string>

// The longest unpacked contents compacted: the operators count their text in 32 bits.
constexpr size_t LongestCompactedContents = std::numeric_limits<uint32_t>::max() / 2;

// The contents as they are once state set just before a restore or replaced before it is
// used, state that is already current and groups that only set state are gone, and a fill
// and a stroke of the same path are one operator. The passes rewrite the operator list in
// place.
std::string compactedText(ContentOperators &content);

// The text as FlateDecode data. libdeflate at its level 6 makes slightly smaller data than
// zlib's default level in less than half the time; a text of a few KB goes to zlib with a
// window of its size, which is quicker to set up.
std::string deflatedContents(const std::string &text);

// A generous guess at the size of contents unpacked from `packed` bytes: eight times their
// length (drawings pack to a third or a quarter), within 64 MB (a larger page grows its lists
// as it is read). Room reserved but never written costs no memory; lists grown while the
// contents arrive leave each smaller copy behind in the heap.
size_t unpackedSizeGuess(size_t packed);
