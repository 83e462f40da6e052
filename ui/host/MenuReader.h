#pragma once
#include "ui/reader/Reader.h"

// The game's document reader: the document reader with the pools of the
// game's own images, image elements and rectangle shapes (the classes the
// game's factories make for those kinds) in place of the runtime's, sized
// by the same counts.
class FMenuReader : public OrvelReader
{
public:
	using OrvelReader::OrvelReader;
	OrvelClassPool& GetPool(INT Pool) override;
};
