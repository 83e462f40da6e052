#pragma once
// The console render device made and initialised in a fresh object system
// with the engine classes registered, and the draws its interface writes
// into the open frame list, decoded from the command words: vertex type,
// index and vertex addresses, primitive or patch, with the list space
// that the library jumps over left out.
#include "core/base/PlatformTime.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/render/RenderResource.h"
#include "engine/render/SceneNode.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/GraphicsLib.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GfxLists.h"
#include "render_psp/DisplayListCache.h"
#include "render_psp/GEFrame.h"
#include "render_psp/PSPRenderDevice.h"
#include "render_psp/PSPRenderInterface.h"
#include "tests/render_psp/PSPDeviceFixture.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <vector>

// One draw as the graphics engine will see it.
struct FSeenDraw
{
	uint32_t Command = 0; // GE_CMD_PRIM, GE_CMD_BEZIER or GE_CMD_SPLINE
	uint32_t VertexType = 0;
	uint32_t Indices = 0;
	uint32_t Vertices = 0;
	uint32_t Argument = 0;
	uint32_t Primitive() const { return (Argument >> 16) & 7; }
	uint32_t Count() const { return Argument & 0xFFFF; }
	template<class T> const T* VertexData() const { return (const T*)PlatformPtr(Vertices & 0x0FFFFFFF); }
	const uint16_t* IndexData() const { return (const uint16_t*)PlatformPtr(Indices & 0x0FFFFFFF); }
};

// The words and draws written since the last look.
struct FSeenList
{
	std::vector<uint32_t> Words;
	std::vector<FSeenDraw> Draws;
	bool Has(uint32_t Word) const
	{
		for (uint32_t W : Words)
			if (W == Word)
				return true;
		return false;
	}
	// Index of the first word of command Command at or after From, or -1.
	int Find(uint32_t Command, size_t From = 0) const
	{
		for (size_t i = From; i < Words.size(); i++)
			if (GeWordCommand(Words[i]) == Command)
				return (int)i;
		return -1;
	}
};

// A stream over bytes the test fills, with the components it declares.
class FDrawTestStream : public FVertexStream
{
public:
	std::vector<BYTE> Bytes;
	std::vector<FVertexComponent> Components;
	INT Stride = 0;

	QWORD GetCacheId() override { return 0x1234; }
	INT GetRevision() override { return 1; }
	INT GetStride() override { return Stride; }
	INT GetSize() override { return (INT)Bytes.size(); }
	INT GetComponents(FVertexComponent* Out) override
	{
		for (size_t i = 0; i < Components.size(); i++)
			Out[i] = Components[i];
		return (INT)Components.size();
	}
	void GetStreamData(void* Dest) override { memcpy(Dest, Bytes.data(), Bytes.size()); }
	template<class T> void Put(size_t At, const T& Value)
	{
		if (Bytes.size() < At + sizeof(T))
			Bytes.resize(At + sizeof(T));
		memcpy(&Bytes[At], &Value, sizeof(T));
	}
};

class FDrawTestIndices : public FIndexBuffer
{
public:
	std::vector<_WORD> Indices;
	QWORD GetCacheId() override { return 0x5678; }
	INT GetRevision() override { return 1; }
	INT GetSize() override { return (INT)Indices.size() * 2; }
	void GetContents(void* Dest) override { memcpy(Dest, Indices.data(), Indices.size() * 2); }
	INT GetIndexSize() override { return 2; }
};

class PSPDrawTest : public FPSPDeviceFixture
{
protected:
	// One frame drawn as the device draws the game's: a frame thrown away
	// first, the clear to Background, the view's transforms with culling
	// off, Draw, then the present; answers where the shown frame lies in
	// graphics memory (from its start).
	DWORD DrawViewFrame(const FCameraSceneNode& Node, DWORD Background, const std::function<void()>& Draw)
	{
		return DrawScreenFrame(Background, [&] {
			RI->SetTransform(TT_View, Node.WorldToCamera);
			RI->SetTransform(TT_Projection, Node.CameraToScreen);
			RI->SetCullMode(CM_None);
			Draw();
		});
	}
	// The same without a view: the clear to Background (the render
	// interface's colour order), Draw, the present.
	DWORD DrawScreenFrame(DWORD Background, const std::function<void()>& Draw)
	{
		Lock();
		Unlock();
		Lock();
		RI->Clear(1, Background, 1);
		Draw();
		Unlock();
		Lock();
		Unlock();
		Device->Present(nullptr);
		FDisplayFrame Shown;
		PlatformDisplayGetFrameBuf(&Shown);
		return PlatformCachedAddr(Shown.Address) - EDRAM_BASE;
	}

	// The words since the last look, following the jumps over list space.
	FSeenList Take()
	{
		FSeenList Out;
		const uint32_t End = PlatformGfxListCursor();
		uint32_t Base = 0, Type = 0, Indices = 0, Vertices = 0;
		while (Mark < End)
		{
			const uint32_t W = *(const uint32_t*)PlatformPtr(Mark & ~UNCACHED_ALIAS_BIT);
			Mark += 4;
			Out.Words.push_back(W);
			const uint32_t Arg = GeWordArgument(W);
			switch (GeWordCommand(W))
			{
			case GE_CMD_BASE:
				Base = Arg;
				break;
			case GE_CMD_JUMP:
				Mark = (Mark & 0xF0000000u) | GeAddressFromBase(Base, Arg);
				break;
			case GE_CMD_VTYPE:
				Type = Arg;
				break;
			case GE_CMD_IADDR:
				Indices = GeAddressFromBase(Base, Arg);
				break;
			case GE_CMD_VADDR:
				Vertices = GeAddressFromBase(Base, Arg);
				break;
			case GE_CMD_PRIM:
			case GE_CMD_BEZIER:
			case GE_CMD_SPLINE:
				Out.Draws.push_back(FSeenDraw{GeWordCommand(W), Type, Indices, Vertices, Arg});
				break;
			default:
				break;
			}
		}
		return Out;
	}
};
