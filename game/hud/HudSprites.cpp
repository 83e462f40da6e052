/*
 * Builds two identical sets of HUD sprites from one constant list, lets the display-list cache
 * record them, and afterwards only rewrites their vertices in place. Each sprite carries a cache
 * record whose stored words are turned into a vertex address by the rebind step, and the flush
 * writes through that address. The order is therefore build, rebind, then flush; before a rebind
 * has resolved the addresses, a flush has nowhere to write. One switch shared by all functions
 * names the table being filled, while the link object at the end of the namespace reports the list
 * of the other one.
 */
#include "game/hud/HudSprites.h"
#include "core/base/Memory.h"
#include "core/object/Object.h"
#include "core/serialize/Archive.h"
#include "engine/framework/Canvas.h"
#include "engine/framework/CanvasRecords.h"
#include "engine/level/CachedDisplayLists.h"
#include "engine/render/RenderInterface.h"
#include "engine/render/Texture.h"
#include "game/hud/HudPackage.h"
#include "platform/ImageSection.h"
#include "platform/MemoryMap.h"

#include <new>

#include <cstring>

namespace
{
	// The sprites of one table, as written into both: kind, texture
	// rectangle, screen rectangle, colour.
	struct FHudSpriteRow
	{
		// Picks the draw path in the flush: 0 goes through DrawQuad, 1 through DrawIconRotated3D.
		INT Kind;
		FLOAT U1, V1, U2, V2;
		FLOAT X1, Y1, X2, Y2;
		BYTE Colour[4];
	};
	constexpr FHudSpriteRow Turning = {1, 0, 0, 0, 0, 0, 0, 0, 0, {255, 255, 255, 255}};
	constexpr FHudSpriteRow Plain = {0, 0, 0, 0, 0, 0, 0, 0, 0, {255, 255, 255, 255}};
	// A row's position is the sprite's index in both tables. Rectangles are given as two opposite
	// corners, so U 145 to 173 and V 1 to 29 cut a square of 28 by 28 texels.
	constexpr FHudSpriteRow HudSpriteRows[HudSpriteCount] = {
		Turning,
		Turning,
		Turning,
		Turning,
		Turning,
		Turning,
		Plain,
		{0, 145, 1, 173, 29, 0, 0, 0, 0, {255, 255, 255, 255}},
		{0, 284, 154, 386, 256, 360, 234.17099f, 453.75f, 257.98499f, {255, 255, 255, 255}},
		{0, 0, 0, 0, 0, 429.75f, 236.439f, 429.75f + 17.577f, 236.439f + 19.845f, {255, 255, 255, 255}},
		{0, 0, 0, 0, 0, 396, 244.94398f, 406.20599f, 255.14998f, {255, 255, 255, 255}},
		{0, 94, 130, 142, 178, 414.75f, 202.41899f, 441.966f, 229.63499f, {26, 20, 14, 175}},
		{0, 0, 0, 0, 0, 0, 0, 0, 0, {228, 220, 197, 175}},
		Plain,
		Plain,
		Plain,
		Plain,
	};

	// The two tables (on the engine heap) and the switch: 0 while table A
	// is current, 1 while B is.
	struct FHudSpriteState
	{
		FHudSpriteEntry* Tables[2] = {};
		INT Counts[2] = {};
		// Stays 0 or 1, because 1 - Frame is used as the index of the other table.
		INT Frame = 0;
	};
	ENGINE_IMAGE_DATA FHudSpriteState HudSprites;

	FHudSprite* MakeSprite(const FHudSpriteRow& Row, UTexture* Texture)
	{
		auto* Sprite = new (EC_EngineNew) FHudSprite();
		Sprite->Texture = Texture;
		// Only corners 0 and 2 are filled, and the flush reads back just these two.
		Sprite->U[0] = Row.U1;
		Sprite->V[0] = Row.V1;
		Sprite->U[2] = Row.U2;
		Sprite->V[2] = Row.V2;
		Sprite->X[0] = Row.X1;
		Sprite->Y[0] = Row.Y1;
		Sprite->X[2] = Row.X2;
		Sprite->Y[2] = Row.Y2;
		memcpy(Sprite->Colour, Row.Colour, sizeof(Sprite->Colour));
		return Sprite;
	}

	// The first two record words of every sprite through the load stream:
	// written by a recording boot, read back by a replaying one.
	void PassRecordsThroughStream()
	{
		FArchive* Writer = CachedDisplayLists->GetStreamWriter();
		// A writer takes precedence: the reader is asked for only when nothing is being written,
		// so one pass never does both.
		FArchive* Reader = Writer ? nullptr : CachedDisplayLists->GetStreamReader();
		FArchive* Stream = Writer ? Writer : Reader;
		if (!Stream)
			return;
		for (INT Which = 0; Which < 2; Which++)
			for (INT i = 0; i < HudSprites.Counts[Which]; i++)
			{
				// No index or name goes into the stream, so a replay matches words to sprites by
				// position alone. Changing the table order or the sprite count shifts every later
				// record.
				FHudSprite* Sprite = HudSprites.Tables[Which][i].Sprite;
				if (!Sprite->CacheRecord)
					Sprite->CacheRecord = new (EC_EngineNew) FHudSpriteCacheRecord();
				FHudSpriteCacheRecord& Record = *Sprite->CacheRecord;
				*Stream << Record.DrawOffset << Record.VertexReference;
				// Records read before the error are kept, the one that failed goes back to its
				// defaults, and the rest are not read.
				if (Reader && Reader->IsError)
				{
					// A short stream: the record is not to be trusted.
					Record = FHudSpriteCacheRecord();
					return;
				}
			}
	}

	class FHudSpriteTablesLink : public FHudSpriteLink
	{
	public:
		void InitSpriteTables() override { BuildHUDSpriteTables(); }
		bool GetChosenTableList(DWORD& ListOffset) override
		{
			// With Frame 0 this is table B, with Frame 1 table A. The first sprite's record
			// supplies the offset for the whole table's list, and an offset of 0 counts as no
			// list.
			const INT Chosen = 1 - HudSprites.Frame;
			if (HudSprites.Counts[Chosen] <= 0)
				return false;
			const FHudSpriteCacheRecord* Record = HudSprites.Tables[Chosen][0].Sprite->CacheRecord;
			if (!Record || !Record->DrawOffset)
				return false;
			ListOffset = Record->DrawOffset;
			return true;
		}
		void RefreshSpriteTables() override { RebindHUDSprites(); }
		FHudSpriteTable GetSpriteTable(INT Which) override { return GetHUDSpriteTable(Which); }
		void RegisterBeaconNames() override { RegisterJexHUDNames(); }
	};
	FHudSpriteTablesLink TablesLink;
} // namespace

ENGINE_IMAGE_DATA bool GRebindHUDSprites = true;

UTexture* FindHUDTexture(const TCHAR* Name)
{
	if (UTexture* Loaded = (UTexture*)UObject::FindObjectByName(UTexture::GetClassObject(), ANY_PACKAGE, Name))
		return Loaded;
	const FString Path = FString::Printf("t_interface_mb.HUD.%s", Name);
	return Cast<UTexture>(UObject::LoadObjectByName(UTexture::GetClassObject(), nullptr, *Path, nullptr, 2));
}

void BuildHUDSpriteTables()
{
	// Each boot builds its own tables on its own engine heap: what an
	// earlier boot of this process left is not looked at.
	HudSprites.Frame = 0;
	// Looked up once and shared by the sprites of both tables, which only point at it.
	UTexture* Texture = FindHUDTexture("finalhud01");
	for (INT Which = 0; Which < 2; Which++)
	{
		auto* Entries = (FHudSpriteEntry*)EngineNewBlock(sizeof(FHudSpriteEntry) * HudSpriteCount);
		for (INT i = 0; i < HudSpriteCount; i++)
		{
			// The block is allocated as plain bytes, so each entry is constructed in place before
			// its fields are set.
			new (&Entries[i]) FHudSpriteEntry();
			Entries[i].Sprite = MakeSprite(HudSpriteRows[i], Texture);
			Entries[i].Kind = HudSpriteRows[i].Kind;
			Entries[i].Extra = 0;
		}
		HudSprites.Tables[Which] = Entries;
		HudSprites.Counts[Which] = HudSpriteCount;
	}
	// Recording comes before the stream pass, so that a recording boot writes out the words as
	// recording left them.
	CachedDisplayLists->RecordHudSprites();
	PassRecordsThroughStream();
	GRebindHUDSprites = true;
}

FHudSpriteTable GetHUDSpriteTable(INT Which)
{
	FHudSpriteTable Table;
	// Any other index answers a default-constructed table instead of reading past the arrays.
	if (Which == 0 || Which == 1)
	{
		Table.Entries = HudSprites.Tables[Which];
		Table.Count = HudSprites.Counts[Which];
	}
	return Table;
}

INT CurrentHUDSpriteTable()
{
	return HudSprites.Frame;
}

void FlipHUDSpriteTables()
{
	HudSprites.Frame = 1 - HudSprites.Frame;
	// Only the table that has just become current loses its marks; the other keeps those of its
	// own turn.
	for (INT i = 0; i < HudSprites.Counts[HudSprites.Frame]; i++)
		HudSprites.Tables[HudSprites.Frame][i].Extra = 0;
}

void FlushHUDSprites(UCanvas* Canvas)
{
	for (INT i = 0; i < HudSprites.Counts[HudSprites.Frame]; i++)
	{
		FHudSpriteEntry& Entry = HudSprites.Tables[HudSprites.Frame][i];
		if (Entry.Extra)
			continue;
		FHudSprite& S = *Entry.Sprite;
		// This happens before the checks below, so a sprite skipped there has still lost its
		// screen rectangle.
		S.X[0] = S.Y[0] = S.X[2] = S.Y[2] = 0.f;
		const INT Count = HudSpriteVertexCount(Entry.Kind);
		if (!Canvas || !S.CacheRecord || !S.CacheRecord->VertexAddress || Count == 0 || Entry.Kind == 2)
			continue;
		// Only where the cache holds geometry now (its arenas move when a
		// resume reads them again).
		if (!CachedDisplayLists->HoldsGeometry(S.CacheRecord->VertexAddress, (DWORD)(Count * (INT)sizeof(FScreenVertex))))
			continue;
		FCanvasVertexOutput Output;
		Output.Vertices = (FScreenVertex*)PlatformPtr(S.CacheRecord->VertexAddress);
		// The capacity equals the count whose bytes were just checked against the cache, which
		// ties the canvas's writes to that range.
		Output.Capacity = Count;
		if (Entry.Kind == 0)
		{
			FCanvasQuadRecord Quad;
			Quad.U1 = S.U[0], Quad.V1 = S.V[0], Quad.U2 = S.U[2], Quad.V2 = S.V[2];
			Quad.X1 = S.X[0], Quad.Y1 = S.Y[0], Quad.X2 = S.X[2], Quad.Y2 = S.Y[2];
			memcpy(Quad.Colour, S.Colour, sizeof(Quad.Colour));
			Quad.Output = &Output;
			Canvas->DrawQuad(Quad);
		}
		else
		{
			FCanvasRotatedQuad Quad;
			Quad.U1 = S.U[0], Quad.V1 = S.V[0], Quad.U2 = S.U[2], Quad.V2 = S.V[2];
			Quad.X1 = S.X[0], Quad.Y1 = S.Y[0], Quad.X2 = S.X[2], Quad.Y2 = S.Y[2];
			memcpy(Quad.Colour, S.Colour, sizeof(Quad.Colour));
			Quad.Rotation = FRotator(S.Rotation[0], S.Rotation[1], S.Rotation[2]);
			Quad.Output = &Output;
			Canvas->DrawIconRotated3D(Quad);
		}
	}
}

void RebindHUDSprites()
{
	FDisplayListBases Bases;
	// Without bases the earlier vertex addresses stay as they were.
	if (!CachedDisplayLists->GetBases(Bases))
		return;
	for (INT Which = 0; Which < 2; Which++)
		for (INT i = 0; i < HudSprites.Counts[Which]; i++)
		{
			const FHudSpriteEntry& Entry = HudSprites.Tables[Which][i];
			FHudSpriteCacheRecord* Record = Entry.Sprite->CacheRecord;
			if (!Record)
				continue;
			// Words from the load stream or the cache file are checked:
			// the canvas writes the sprite's vertices there.
			const DWORD Address = Bases.Resolve(Record->VertexReference);
			// A kind with no vertices gives 0 bytes, which short-circuits the test below and
			// stores address 0, the value the flush skips.
			const DWORD Bytes = (DWORD)(HudSpriteVertexCount(Entry.Kind) * (INT)sizeof(FScreenVertex));
			Record->VertexAddress = Bytes && CachedDisplayLists->HoldsGeometry(Address, Bytes) ? Address : 0;
		}
}

void SubmitHUDSprites(UCanvas* Canvas)
{
	// The table is not picked here; GetChosenTableList answers which recorded list belongs to the
	// table not being filled.
	if (Canvas)
		Canvas->DrawRecordedHudSprites();
}

void InstallHUDSpriteTables()
{
	// The link object has static storage, so the pointer handed over stays valid while the program
	// runs.
	SetHudSpriteLink(&TablesLink);
}

void FreeHUDSpriteTables()
{
	for (INT Which = 0; Which < 2; Which++)
	{
		for (INT i = 0; i < HudSprites.Counts[Which]; i++)
		{
			// The record goes first because only the sprite points to it. The texture is left
			// alone, as the sprites do not own it.
			FHudSprite* Sprite = HudSprites.Tables[Which][i].Sprite;
			if (Sprite->CacheRecord)
				EngineDelete(Sprite->CacheRecord);
			EngineDelete(Sprite);
		}
		if (HudSprites.Tables[Which])
			EngineDeleteBlock(HudSprites.Tables[Which]);
		// Clearing the pointer and the count makes a second call do nothing, and lets the flush
		// and the rebind loop over no entries.
		HudSprites.Tables[Which] = nullptr;
		HudSprites.Counts[Which] = 0;
	}
	HudSprites.Frame = 0;
}
