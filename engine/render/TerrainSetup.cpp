// Terrain set-up and geometry: sectors, frames, layer matrices, the packed
// vertex stream, the sector build, and height and alpha sampling.
#include "engine/render/Terrain.h"
#include "core/base/CoreGlobals.h"
#include "core/files/LinearLoad.h"
#include "engine/render/Texture.h"

#include <cmath>

namespace
{
	// Mip 0's bytes of a texture, loaded; null without any.
	TArray<BYTE>* MipBytes(UTexture* Texture)
	{
		if (!Texture || Texture->Mips.Num == 0)
			return nullptr;
		// Load comes before the array is handed out, as its bytes may not be in memory yet. The
		// array still belongs to the texture; some callers ignore the result and want just the
		// load.
		Texture->Mips[0].DataArray.Load();
		return &Texture->Mips[0].DataArray;
	}

	BYTE ByteAt(const TArray<BYTE>& Bytes, SQWORD Index)
	{
		// Positions past the data read as 0, so samplers may ask beyond the edge. The 64-bit index
		// keeps large coordinates from wrapping back into range.
		return Index >= 0 && Index < Bytes.Num ? Bytes[(INT)Index] : 0;
	}

	// Red byte of a palette entry; 0 past the palette's colours.
	INT PaletteRed(UTexture* Texture, INT Index)
	{
		UPalette* Palette = Texture->GetPalette();
		if (!Palette || Index < 0 || Index >= Palette->Colors.Num)
			return 0;
		return Palette->Colors[Index].R;
	}

	// The frame with its axes transposed and its origin moved so that it
	// maps the same way read backwards.
	FCoords TransposeFrame(const FCoords& C)
	{
		FCoords T;
		// With an origin of 10 and an X axis of 2 along X, the new origin is -20 there.
		T.Origin = FVector(-(C.Origin | C.XAxis), -(C.Origin | C.YAxis), -(C.Origin | C.ZAxis));
		T.XAxis = FVector(C.XAxis.X, C.YAxis.X, C.ZAxis.X);
		T.YAxis = FVector(C.XAxis.Y, C.YAxis.Y, C.ZAxis.Y);
		T.ZAxis = FVector(C.XAxis.Z, C.YAxis.Z, C.ZAxis.Z);
		return T;
	}

	// Divisor must not be 0; CalcLayerMatrices replaces repeats close to 0 before it gets here.
	void ScaleAll(FVector& V, FLOAT Divisor)
	{
		V.X /= Divisor;
		V.Y /= Divisor;
		V.Z /= Divisor;
		V.W /= Divisor;
	}
}

// Adopts the heightmap's sizes and rebuilds the sector grid when its sector count no longer
// matches. It also clears an earlier refusal, which the next Update decides afresh.
void ATerrainInfo::SetupSectors()
{
	if (HeightmapTexture)
	{
		const bool WasEmpty = HeightmapWidth == 0 && HeightmapHeight == 0;
		HeightmapWidth = HeightmapTexture->USize;
		HeightmapHeight = HeightmapTexture->VSize;
		SectorCountX = HeightmapWidth / 32;
		SectorCountY = HeightmapHeight / 32;
		if (WasEmpty)
		{
			const INT Words = BitArrayWords();
			// On the first sizing the arrays are topped up instead of replaced, so bits already
			// present survive.
			while (QuadVisibleBits.Num < Words)
				QuadVisibleBits.AddItem(0xFFFFFFFFu);
			while (EdgeTurnBits.Num < Words)
				EdgeTurnBits.AddItem(0u);
		}
	}
	else
		HeightmapWidth = HeightmapHeight = SectorCountX = SectorCountY = 0;
	bRefused = 0;
	// An unchanged count keeps the existing sectors and leaves here, before streams and
	// combinations are dropped.
	if (Sectors.Num == SectorCountX * SectorCountY)
		return;
	const INT Words = BitArrayWords();
	if (QuadVisibleBits.Num != Words)
	{
		QuadVisibleBits.Empty();
		for (INT i = 0; i < Words; i++)
			QuadVisibleBits.AddItem(0xFFFFFFFFu);
	}
	if (EdgeTurnBits.Num != Words)
	{
		EdgeTurnBits.Empty();
		EdgeTurnBits.AddZeroed(Words);
	}
	Sectors.Empty();
	// The vertex stream and the combinations belong to the old grid; Update makes them again.
	FreeTransientArrays();
	for (INT r = 0; r < SectorCountY; r++)
		for (INT c = 0; c < SectorCountX; c++)
		{
			UTerrainSector* S = (UTerrainSector*)UObject::ConstructObject(UTerrainSector::GetClassObject(), this, FName(), 0);
			if (!S)
				continue;
			// 128 vertices span 127 quads, so the last sector in a row or column has 31: 3 * 32 +
			// 31 = 127. Neighbouring sectors share the vertices on their common edge.
			S->Setup(this, 32 * c, 32 * r, c == SectorCountX - 1 ? 31 : 32, r == SectorCountY - 1 ? 31 : 32);
			Sectors.AddItem(S);
		}
}

// Builds the frame that puts the heightmap's middle at Location. With scale 64, Location.X 6400
// and width 128 the origin is -100 + 64 = -36, and vertex 64 lands at (64 + 36) * 64 = 6400. A
// height step is TerrainScale.Z / 256 world units, and height 32767 lies at Location.Z.
void ATerrainInfo::CalcCoords()
{
	const FVector L = Location;
	const FVector S = TerrainScale;
	const FLOAT SX = S.X != 0.f ? S.X : 1.f;
	const FLOAT SY = S.Y != 0.f ? S.Y : 1.f;
	const FLOAT SZ = S.Z != 0.f ? S.Z : 1.f;
	HeightmapToWorld = FCoords(FVector(-L.X / SX, -L.Y / SY, -256.f * L.Z / SZ), FVector(S.X, 0.f, 0.f), FVector(0.f, S.Y, 0.f),
		FVector(0.f, 0.f, S.Z / 256.f));
	if (HeightmapTexture)
		HeightmapToWorld.Origin += FVector((FLOAT)(HeightmapWidth / 2), (FLOAT)(HeightmapHeight / 2), 32767.f);
	// Layer mapping and the near patch use the inverse, so it must follow each change of the
	// frame.
	WorldToHeightmap = HeightmapToWorld.Inverse();
}

FVector ATerrainInfo::VertexToWorld(INT X, INT Y)
{
	return FVector((FLOAT)X, (FLOAT)Y, (FLOAT)GetHeight(X, Y)).TransformPointBy(HeightmapToWorld);
}

void ATerrainInfo::Update(INT X1, INT Y1, INT X2, INT Y2, INT Flag)
{
	(void)Flag;
	// 0 as an upper bound means the full size, so Update(0, 0, 0, 0, 0) covers the whole terrain.
	X2 = X2 ? X2 : HeightmapWidth;
	Y2 = Y2 ? Y2 : HeightmapHeight;
	// A replaying load takes the geometry from the display-list cache and
	// the stream, but a terrain that disagrees with its heightmap is
	// refused all the same.
	bRefused = !IsUsable();
	if (bRefused)
	{
		// A terrain without a heightmap is refused without a warning.
		if (HeightmapTexture)
			GlobalWarn->LogfEvent(NAME_Warning, "%s: the terrain's sizes or sectors disagree with its heightmap; it is left without geometry", GetName());
	}
	else if (!LinearLoadReplay)
	{
		// The matrices come first because this step may give an alpha texture new dimensions,
		// which LoadAlphaData must then load.
		CalcLayerMatrices();
		UpdateVertexStream(X1, Y1, X2, Y2);
		LoadAlphaData();
		UpdateSectors(X1, Y1, X2, Y2);
	}
	// Set for a refused terrain too; bRefused is what tells the two apart.
	UpdateFlags |= TERRAIN_Built;
}

void ATerrainInfo::UpdateIfPending()
{
	if (!(UpdateFlags & TERRAIN_UpdatePending))
		return;
	Update(0, 0, 0, 0, 0);
	// Cleared after the update, so the calls from Serialize and PostLoad cause one update per
	// request.
	UpdateFlags &= ~TERRAIN_UpdatePending;
}

void ATerrainInfo::CalcLayerMatrices()
{
	for (INT i = 0; i < TERRAIN_MAX_LAYERS; i++)
	{
		FTerrainLayer& L = Layers[i];
		// Unlike CountLayers, this passes over a gap and still prepares the layers behind it.
		if (!L.Material || !L.AlphaTexture)
			continue;
		if (L.AlphaTexture->GetUSize() != HeightmapWidth || L.AlphaTexture->GetVSize() != HeightmapHeight)
		{
			L.AlphaTexture->Format = TF_AL8;
			L.AlphaTexture->Init(HeightmapWidth, HeightmapHeight);
		}
		// The repeats are divisors, here and in the texture scale at draw time, so a value near 0
		// becomes 1.
		if (fabsf(L.RepeatU) < 0.0001f)
			L.RepeatU = 1.f;
		if (fabsf(L.RepeatV) < 0.0001f)
			L.RepeatV = 1.f;
		const FCoords Unit(FVector(0.f, 0.f, 0.f));
		// The layer's frame is its yaw combined with the transposed world-to-heightmap frame;
		// repeat, pan, axis choice and the free rotation are then applied to it in that order.
		const FCoords A = Unit / FRotator(0, FloatToIntTruncate(L.TextureYaw), 0);
		const FCoords B = TransposeFrame(WorldToHeightmap);
		FCoords C = A * B;
		ScaleAll(C.XAxis, L.RepeatU);
		ScaleAll(C.YAxis, L.RepeatV);
		C.Origin += FVector(L.PanU * L.RepeatU, L.PanV * L.RepeatV, 0.f).TransformVectorBy(HeightmapToWorld);
		// Values 1 and 2 reorder the components so that other world axes drive the mapping; other
		// values keep the frame. For 1, an origin of (1, 2, 3) becomes (2, 3, 1).
		if (L.MapAxis == 1)
		{
			C.Origin = FVector(C.Origin.Y, C.Origin.Z, C.Origin.X, C.Origin.W);
			std::swap(C.XAxis.X, C.XAxis.Z);
			std::swap(C.YAxis.X, C.YAxis.Y);
			std::swap(C.ZAxis.Y, C.ZAxis.Z);
		}
		else if (L.MapAxis == 2)
		{
			std::swap(C.Origin.X, C.Origin.Z);
			std::swap(C.XAxis.X, C.XAxis.Z);
			std::swap(C.ZAxis.X, C.ZAxis.Z);
		}
		const FCoords D = Unit / L.MappingRotation;
		L.TextureMatrix = (C * D).ToMatrix();
	}
}

void ATerrainInfo::UpdateVertexStream(INT X1, INT Y1, INT X2, INT Y2)
{
	if (!HeightmapTexture || X2 < 0 || Y2 < 0 || HeightmapWidth <= 0 || HeightmapHeight <= 0)
		return;
	// X2 and Y2 are exclusive, so clamping them to the sizes keeps the last index inside the
	// stream.
	X1 = X1 < 0 ? 0 : X1;
	Y1 = Y1 < 0 ? 0 : Y1;
	X2 = X2 > HeightmapWidth ? HeightmapWidth : X2;
	Y2 = Y2 > HeightmapHeight ? HeightmapHeight : Y2;
	MipBytes(HeightmapTexture);
	// The texture step per vertex in 128ths: a map 64 wide steps by 2, so vertex 63 stores 126,
	// which the near patch reads back as 126 / 128.
	const INT SU = 128 / HeightmapWidth;
	const INT SV = 128 / HeightmapHeight;
	const INT Count = HeightmapWidth * HeightmapHeight;
	// A stream of the right length is reused, and vertices outside the range keep their values.
	if (VertexStreams.Num == 0 || !VertexStreams[0] || VertexStreams[0]->Vertices.Num != Count)
	{
		FreeVertexStreams();
		FTerrainVertexStream* Stream = new (EC_EngineNew) FTerrainVertexStream();
		Stream->Vertices.AddZeroed(Count);
		VertexStreams.AddItem(Stream);
	}
	FTerrainVertexStream& Stream = *VertexStreams[0];
	FVector Min(16777216.f, 16777216.f, 16777216.f), Max(-16777216.f, -16777216.f, -16777216.f);
	for (INT y = Y1; y < Y2; y++)
		for (INT x = X1; x < X2; x++)
		{
			FTerrainVertex& V = Stream.Vertices[x + y * HeightmapWidth];
			const FVector W = VertexToWorld(x, y);
			V.U = (BYTE)(SU * x);
			V.V = (BYTE)(SV * y);
			Min = FVector(std::min(Min.X, W.X), std::min(Min.Y, W.Y), std::min(Min.Z, W.Z));
			Max = FVector(std::max(Max.X, W.X), std::max(Max.Y, W.Y), std::max(Max.Z, W.Z));
		}
	// Positions are packed against the finished bounds, which is why the vertices are gone through
	// twice. PackMatrix uses the same centre and half-extent to undo the packing when drawing.
	PackCentre = (Min + Max) * 0.5f;
	PackHalfExtent = Max - PackCentre;
	auto Pack = [](FLOAT Value, FLOAT Centre, FLOAT Half) -> SWORD {
		if (Half == 0.f)
			return 0;
		// With centre 100 and half-extent 50, 125 gives 16383.5 and is stored as 16383. The clamp
		// catches rounding past the ends before the value is narrowed to 16 bits.
		const FLOAT Q = (Value - Centre) * 32767.f / Half;
		return (SWORD)FloatToIntTruncate(Q < -32768.f ? -32768.f : (Q > 32767.f ? 32767.f : Q));
	};
	for (INT y = Y1; y < Y2; y++)
		for (INT x = X1; x < X2; x++)
		{
			FTerrainVertex& V = Stream.Vertices[x + y * HeightmapWidth];
			const FVector W = VertexToWorld(x, y);
			V.X = Pack(W.X, PackCentre.X, PackHalfExtent.X);
			V.Y = Pack(W.Y, PackCentre.Y, PackHalfExtent.Y);
			V.Z = Pack(W.Z, PackCentre.Z, PackHalfExtent.Z);
		}
	// Raised after the vertices are written, so a changed number stands for finished data.
	Stream.Revision++;
}

void ATerrainInfo::LoadAlphaData()
{
	if (!HeightmapTexture)
		return;
	const INT Count = CountLayers();
	for (INT i = 0; i < Count; i++)
		MipBytes(Layers[i].AlphaTexture);
}

void ATerrainInfo::UpdateSectors(INT X1, INT Y1, INT X2, INT Y2)
{
	for (INT i = 0; i < Sectors.Num; i++)
	{
		UTerrainSector* S = Sectors[i];
		// The comparisons let a sector that just touches the range through, since it shares the
		// edge vertices: one covering columns 32 to 64 is still rebuilt for X1 = 64.
		if (!S || X2 < S->OffsetX || Y2 < S->OffsetY || S->OffsetX + S->QuadsX < X1 || S->OffsetY + S->QuadsY < Y1)
			continue;
		S->Build();
	}
}

// Returns heights on a 16-bit scale whatever the format; a missing texture or mip gives 0.
INT ATerrainInfo::GetHeight(INT X, INT Y)
{
	TArray<BYTE>* Bytes = MipBytes(HeightmapTexture);
	if (!Bytes)
		return 0;
	const SQWORD Index = (SQWORD)X + (SQWORD)Y * HeightmapTexture->USize;
	switch (HeightmapTexture->Format)
	{
	case TF_P8:
	case TF_L8:
	case TF_A8:
	case TF_AL8:
		// 8-bit heights are widened to the 16-bit scale: 128 becomes 32768.
		return ByteAt(*Bytes, Index) * 256;
	case TF_G16:
		// The low byte comes first: 0x34, 0x12 reads as 0x1234.
		return ByteAt(*Bytes, Index * 2) | (ByteAt(*Bytes, Index * 2 + 1) << 8);
	default:
		// KVO-P4 heightmaps (two texels a byte) give 0, like the other
		// formats without a height.
		return 0;
	}
}

// An explicit Texture wins over Layer. Otherwise -1 picks the heightmap and a valid index that
// layer's alpha map; other values give 0.
INT ATerrainInfo::GetLayerAlpha(INT X, INT Y, INT Layer, UTexture* Texture)
{
	if (!Texture)
	{
		if (Layer == -1)
			Texture = HeightmapTexture;
		else if (Layer >= 0 && Layer < TERRAIN_MAX_LAYERS)
			Texture = Layers[Layer].AlphaTexture;
	}
	if (!Texture)
		return 0;
	const INT U = Texture->USize;
	// Coordinates are heightmap vertices and are scaled to the texture: on a 128-wide map, X = 10
	// reads column 20 of a 256-wide texture. Layer -2 takes them as texels already.
	if (Layer != -2 && HeightmapWidth > 0 && HeightmapHeight > 0)
	{
		X = (INT)((SQWORD)X * U / HeightmapWidth);
		Y = (INT)((SQWORD)Y * Texture->VSize / HeightmapHeight);
	}
	TArray<BYTE>* Bytes = MipBytes(Texture);
	if (!Bytes)
		return 0;
	const SQWORD Index = (SQWORD)X + (SQWORD)Y * U;
	switch (Texture->Format)
	{
	case TF_P8:
		// The range test is needed as well as ByteAt, whose 0 for a missing byte would otherwise
		// look up palette entry 0.
		return Index < Bytes->Num && Index >= 0 ? PaletteRed(Texture, ByteAt(*Bytes, Index)) : 0;
	case TF_RGBA8:
		return ByteAt(*Bytes, Index * 4 + 3);
	case TF_L8:
	case TF_A8:
	case TF_AL8:
		return ByteAt(*Bytes, Index);
	case TF_KvoP4:
	{
		const SQWORD At = (SQWORD)(X / 2) + (SQWORD)Y * U;
		if (At < 0 || At >= Bytes->Num)
			return 0;
		const BYTE Pair = ByteAt(*Bytes, At);
		// An even X takes the low half of the byte, an odd X the high half: 0xA3 gives palette
		// entries 3 and 10.
		return PaletteRed(Texture, (X & 1) ? Pair >> 4 : Pair & 0xF);
	}
	default:
		return 0;
	}
}

// Returns the index of an equal combination, or adds one. Layer order counts, so {0, 1} and {1, 0}
// are different entries. The index holds until RenderCombinations is emptied.
INT ATerrainInfo::FindRenderCombination(const TArray<INT>& List, INT Variant)
{
	for (INT i = 0; i < RenderCombinations.Num; i++)
	{
		const FTerrainRenderCombination& C = RenderCombinations[i];
		if (C.Variant != Variant || C.LayerIndices.Num != List.Num)
			continue;
		bool Same = true;
		for (INT j = 0; j < List.Num && Same; j++)
			Same = C.LayerIndices[j] == List[j];
		if (Same)
			return i;
	}
	FTerrainRenderCombination* C = new (RenderCombinations.AddNew()) FTerrainRenderCombination();
	for (INT j = 0; j < List.Num; j++)
		C->LayerIndices.AddItem(List[j]);
	C->Variant = Variant;
	C->Reserved = 0;
	return RenderCombinations.Num - 1;
}

// Sector build.

void UTerrainSector::Build()
{
	ATerrainInfo* T = Terrain;
	if (!T)
		return;
	Bounds = FBox();
	// Runs to QuadsX and QuadsY inclusive, because n quads have n + 1 vertices along a side.
	for (INT y = 0; y <= QuadsY; y++)
		for (INT x = 0; x <= QuadsX; x++)
		{
			const INT i = GetVertexIndex(x, y);
			const FVector P = T->VertexToWorld(i % T->HeightmapWidth, i / T->HeightmapWidth);
			if (!Bounds.IsValid)
			{
				Bounds.Min = Bounds.Max = P;
				Bounds.IsValid = 1;
			}
			else
			{
				Bounds.Min = FVector(std::min(Bounds.Min.X, P.X), std::min(Bounds.Min.Y, P.Y), std::min(Bounds.Min.Z, P.Z));
				Bounds.Max = FVector(std::max(Bounds.Max.X, P.X), std::max(Bounds.Max.Y, P.Y), std::max(Bounds.Max.Z, P.Z));
			}
		}

	CombinationIndices.Empty();
	TArray<INT> List;
	// A sector whose terrain lacks a complete layer 0 ends up with no combination.
	if (T->Layers[0].AlphaTexture && T->Layers[0].Material)
		List.AddItem(0);
	if (List.Num)
	{
		CombinationIndices.AddItem(-1);
		CombinationIndices[0] = T->FindRenderCombination(List, List.Num < 3 ? 0 : 1);
	}

	Indices.Empty();
	TriangleCount = IndexCount = MinIndex = MaxIndex = 0;
	for (INT y = 0; y < QuadsY; y++)
		for (INT x = 0; x < QuadsX; x++)
		{
			const INT q = (x + OffsetX) + (y + OffsetY) * T->HeightmapWidth;
			// A hidden quad adds no indices, so a sector may end up with none.
			if (!T->QuadBit(T->QuadVisibleBits, q))
				continue;
			// Indices address the terrain's whole vertex stream. They fit 16 bits because IsUsable
			// limits a terrain to 65536 vertices before Update builds sectors.
			const _WORD a = (_WORD)GetVertexIndex(x, y);
			const _WORD b = (_WORD)GetVertexIndex(x, y + 1);
			const _WORD c = (_WORD)GetVertexIndex(x + 1, y);
			const _WORD d = (_WORD)GetVertexIndex(x + 1, y + 1);
			// The unturned quad is split along a-d, the turned one along b-c. For quad 0 of a
			// 128-wide map, unturned gives 128, 129, 0, 0, 129, 1. Here b is the vertex in the
			// next row and c the one in the next column, the reverse of the names in
			// BuildNearPatch.
			const _WORD Unturned[6] = {b, d, a, a, d, c};
			const _WORD Turned[6] = {a, b, c, c, b, d};
			const _WORD* Tri = T->QuadBit(T->EdgeTurnBits, q) ? Turned : Unturned;
			for (INT k = 0; k < 6; k++)
				Indices.AddItem(Tri[k]);
			TriangleCount += 2;
		}
	IndexCount = Indices.Num;
	// Without indices, MinIndex and MaxIndex stay 0.
	if (IndexCount)
	{
		MinIndex = MaxIndex = Indices[0];
		for (INT k = 1; k < IndexCount; k++)
		{
			MinIndex = std::min(MinIndex, (INT)Indices[k]);
			MaxIndex = std::max(MaxIndex, (INT)Indices[k]);
		}
	}

	const FVector C00 = T->VertexToWorld(OffsetX, OffsetY);
	const FVector C01 = T->VertexToWorld(OffsetX, OffsetY + QuadsY);
	const FVector C10 = T->VertexToWorld(OffsetX + QuadsX, OffsetY);
	// Half of each edge added to the first corner gives the middle of the sector, and Radius
	// reaches back to that corner. Both come from corner vertices alone, while Bounds takes in
	// each vertex of the sector.
	Centre = C00 + (C01 - C00) / 2.f + (C10 - C00) / 2.f;
	Radius = (Centre - C00).Size();
}
