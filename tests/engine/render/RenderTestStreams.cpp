/*
 * Answers the render code's questions about a vertex stream and an index buffer with fixed values
 * or the test's own data. Every method first adds its name to Asked, so a test can compare exactly
 * what was asked, and in which order.
 */
#include "tests/engine/render/RenderTestStreams.h"

#include <cstring>

FTestStream::FTestStream(INT Size) : Bytes((size_t)Size)
{
	// The bytes run 1, 8, 15 and so on, wrapping at 256, so misplaced data shows up in a
	// comparison.
	for (size_t i = 0; i < Bytes.size(); i++)
		Bytes[i] = (BYTE)(i * 7 + 1);
}

QWORD FTestStream::GetCacheId()
{
	Asked.push_back("GetCacheId");
	return 0x1234;
}

INT FTestStream::GetRevision()
{
	Asked.push_back("GetRevision");
	return 1;
}

INT FTestStream::GetStride()
{
	Asked.push_back("GetStride");
	return 16;
}

INT FTestStream::GetSize()
{
	Asked.push_back("GetSize");
	return (INT)Bytes.size();
}

INT FTestStream::GetComponents(FVertexComponent* Out)
{
	Asked.push_back("GetComponents");
	Out[0] = {4, 1};
	return 1;
}

void FTestStream::GetStreamData(void* Dest)
{
	Asked.push_back("GetStreamData");
	// An empty vector may return a null data pointer, which memcpy must not get.
	if (!Bytes.empty())
		memcpy(Dest, Bytes.data(), Bytes.size());
}

QWORD FTestIndexBuffer::GetCacheId()
{
	Asked.push_back("GetCacheId");
	return 0x5678;
}

INT FTestIndexBuffer::GetRevision()
{
	Asked.push_back("GetRevision");
	return 1;
}

INT FTestIndexBuffer::GetSize()
{
	Asked.push_back("GetSize");
	return (INT)(Indices.size() * 2);
}

void FTestIndexBuffer::GetContents(void* Dest)
{
	Asked.push_back("GetContents");
	if (!Indices.empty())
		memcpy(Dest, Indices.data(), Indices.size() * 2);
}

INT FTestIndexBuffer::GetIndexSize()
{
	Asked.push_back("GetIndexSize");
	return 2;
}
