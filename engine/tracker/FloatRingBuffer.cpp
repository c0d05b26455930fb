/*
 * Clearing zeroes every slot and sets the indexes so that the newest slot sits just behind
 * writeIndex.
 */
#include "FloatRingBuffer.h"

#include <algorithm>

FloatRingBuffer::FloatRingBuffer(int requestedSize)
    : data(new float[static_cast<size_t>(std::max(requestedSize, 1))]),
      size(std::max(requestedSize, 1))
{
    clear();
}

void FloatRingBuffer::clear() noexcept
{
    std::fill(data.get(), data.get() + size, 0.0f);
    writeIndex = 0;
    newestIndex = size - 1;
}
