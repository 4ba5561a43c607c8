// Walking a document's objects in ascending id order.
#pragma once

#include <string>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

namespace folvane::compress {

// Every object of the document, by object number, then generation.
std::vector<QPDFObjectHandle> objects_in_id_order(QPDF& document);

// A stream's bytes as stored (decrypted, still encoded), read straight into one string.
// Throws the library's exception when they cannot be read.
std::string stored_stream_bytes(QPDFObjectHandle stream);

// The same into `bytes`, whose old content is dropped and whose memory is used again: a buffer
// that already held an earlier image's bytes is filled without fresh page faults.
void read_stored_stream_bytes(QPDFObjectHandle stream, std::string& bytes);

}  // namespace folvane::compress
