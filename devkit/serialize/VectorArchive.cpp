#include "devkit/serialize/VectorArchive.h"

#include <cstring>

void FVectorWriter::Serialize(void* Data, INT Length)
{
	if (Length <= 0)
		return;
	if ((size_t)Pos + (size_t)Length > Bytes.size())
		Bytes.resize((size_t)Pos + (size_t)Length);
	memcpy(Bytes.data() + Pos, Data, (size_t)Length);
	Pos += Length;
}

void FVectorWriter::Seek(INT InPos)
{
	// As in a file, a write past the end fills the gap with zeros.
	Pos = InPos < 0 ? 0 : InPos;
}
