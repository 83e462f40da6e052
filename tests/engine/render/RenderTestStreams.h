#pragma once
// A vertex stream and an index buffer over bytes the test sets, counting
// every question the render code asks them.
#include "engine/render/RenderResource.h"

#include <string>
#include <vector>

class FTestStream : public FVertexStream
{
public:
	std::vector<BYTE> Bytes;
	std::vector<std::string> Asked;

	explicit FTestStream(INT Size = 0);
	QWORD GetCacheId() override;
	INT GetRevision() override;
	INT GetStride() override;
	INT GetSize() override;
	INT GetComponents(FVertexComponent* Out) override;
	void GetStreamData(void* Dest) override;
};

class FTestIndexBuffer : public FIndexBuffer
{
public:
	std::vector<_WORD> Indices;
	std::vector<std::string> Asked;

	QWORD GetCacheId() override;
	INT GetRevision() override;
	INT GetSize() override;
	void GetContents(void* Dest) override;
	INT GetIndexSize() override;
};
