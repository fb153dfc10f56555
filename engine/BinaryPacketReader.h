// Reader of binary data packets (layout in PacketFormat.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/BinaryRowThreads.h"
#include "engine/PacketContents.h"
#include "engine/PacketPages.h"

namespace engine {

// Throws EDBClient naming the byte offset of whatever it cannot accept.
// `pages` follows the reading through a packet that is a mapping of its file.
PacketContents ReadBinaryPacket(const void* data, size_t size, PacketPages* pages = nullptr);

// Refuses, with the message ReadBinaryPacket would give, a packet whose
// header or metadata already say it cannot be read: it reads the header,
// the field descriptors and the dataset parameters, and checks the header's
// row count against the bytes that follow, but no row.
void CheckBinaryPacketMetadata(const void* data, size_t size);

// The two ways ReadBinaryPacket takes rows, apart for tests: the rows of a
// table of plain fields written straight into the columns, each row the
// plain way cannot take (and every row of other tables) value by value; or
// every row value by value. Both read every packet alike. `plainRows`, when
// given, is set to the number of rows taken the plain way; `threads` says
// how plain rows are shared among threads, which reads them alike too.
enum class BinaryRows { PlainWherePossible, ValueByValue };
PacketContents ReadBinaryPacket(const void* data, size_t size, BinaryRows how, uint32_t* plainRows = nullptr,
                                const RowThreads& threads = RowThreads::Machine(), PacketPages* pages = nullptr);

}  // namespace engine
