#pragma once
#include "core/math/Geometry.h"
#include "engine/render/CanvasUtil.h"
#include "core/math/Matrix.h"
#include "engine/render/NullRenderInterface.h"

#include <string>
#include <vector>

// One draw of the canvas batcher as the render interface saw it: the
// primitive type and count, the material handed over (for the canvas's
// blend object also the texture inside it and its blend set-up), and the
// vertices of the dynamic stream it drew from.
struct FRecordedDraw
{
	INT PrimitiveType = 0;
	INT PrimitiveCount = 0;
	UMaterial* Material = nullptr;
	UMaterial* Inner = nullptr; // the wrapped material when Material is a final blend
	BYTE FrameBufferBlending = 0;
	BYTE AlphaRef = 0;
	bool AlphaTest = false;
	std::vector<FCanvasVertex> Vertices;
};

// One sprite of a sprite-list draw: its corners, texels and colour bytes
// (red, green, blue, alpha), with the draw's materials.
struct FRecordedTile
{
	UMaterial* Material;
	UMaterial* Inner;
	INT X1, Y1, X2, Y2;
	INT U1, V1, U2, V2;
	BYTE Colour[4];
};

// One of the state and pass calls the scene drawing makes, in order: the
// call, and its arguments where it has any (a clear's colour flag, colour
// and depth flag; a transform's kind and matrix).
enum class ERecordedCall
{
	PushState,
	PopState,
	Clear,
	SetTransform,
	CallGlowList,
	CallSoftenDownsampleList,
	CallSoftenCompositeList,
	ResetRenderState,
};
struct FRecordedCall
{
	ERecordedCall Call;
	INT A = 0;
	DWORD B = 0;
	INT C = 0;
	FMatrix Matrix;

	explicit FRecordedCall(ERecordedCall InCall, INT InA = 0, DWORD InB = 0, INT InC = 0, const FMatrix& InMatrix = FMatrix())
		: Call(InCall),
		  A(InA),
		  B(InB),
		  C(InC),
		  Matrix(InMatrix)
	{}
};

// One draw through the software clipper: the planes it was given, the
// material set before it, and copies of its 24-byte vertices (as many as
// its indices reach) and its indices.
struct FRecordedClippedDraw
{
	INT PlaneCount = 0;
	DWORD VertexType = 0;
	UMaterial* Material = nullptr;
	std::vector<FPlane> Planes;
	std::vector<BYTE> Vertices; // 24 bytes each: float U, V, colour bytes, float x, y, z
	std::vector<_WORD> Indices;
	size_t VertexCount() const { return Vertices.size() / 24; }
};

// A render interface that draws nothing and records every 2D draw, so
// that tests see the exact positions, texels and colours of what the
// canvas drew, and the scene drawing's calls twice over: the state
// operations of a view's drawing as lines of text in call order
// ("PushState", "Clear 1 ff000000 0", "SetViewport 0 54 480 163",
// "SetDistanceFog 1 ff204080 100 2000", "SetZoneFogRange 0 0",
// "SetRenderModeState 8", "SetCullMode 1", "SetTransform 1", "PopState"),
// and the state and pass calls of the level draw with their arguments; it
// also keeps the ambient colours, materials, clip planes and clipped draws
// that scene drawing hands it.
class FRecordingRenderInterface : public FNullRenderInterface
{
public:
	std::vector<FRecordedDraw> Draws;
	std::vector<std::string> Steps;
	std::vector<FRecordedCall> Calls;
	std::vector<DWORD> AmbientColours;
	std::vector<UMaterial*> Materials;
	std::vector<FRecordedClippedDraw> ClippedDraws;
	// Each recorded list called (CallCachedList) by its offset, with the
	// material set last before it.
	struct FCachedCall
	{
		DWORD Offset;
		UMaterial* Material;
		// Whether texturing was on (SetTexturing) at the call.
		bool Textured = true;
	};
	std::vector<FCachedCall> CachedCalls;
	// Each static mesh's primitive drawn through the software clipper, with
	// the material set last before it and the number of planes then set.
	struct FStaticMeshClip
	{
		FClippedStaticMesh Geometry;
		UMaterial* Material;
		size_t PlaneCount;
	};
	std::vector<FStaticMeshClip> StaticMeshClips;
	INT Pushes = 0, Pops = 0;
	// The fog end GetDistanceFogEnd answers, and the list base of
	// GetCachedListBase.
	FLOAT FogEnd = 0.f;
	DWORD ListBase = 0;

	// The sprites of every sprite-list draw, in order.
	std::vector<FRecordedTile> Tiles() const;
	void Reset()
	{
		Draws.clear();
		Steps.clear();
		Calls.clear();
		AmbientColours.clear();
		Materials.clear();
		ClippedDraws.clear();
		CachedCalls.clear();
		StaticMeshClips.clear();
		Pushes = Pops = 0;
	}

	// Everything else is dropped as the null device drops it.
	void SetMaterial(UMaterial* Material) override;
	INT SetDynamicStream(FVertexStream* Stream) override;
	INT SetStaticStream(FVertexStream* Stream) override;
	INT SetStreamVertices(FVertexStream* Stream) override;
	void DrawDynamic2D(INT PrimitiveType, INT BaseVertex, INT PrimitiveCount, INT MinIndex, INT MaxIndex) override;
	UBOOL SetCanvasMaterial(UMaterial* Material) override;
	void PushState() override;
	void PopState() override;
	void Clear(UBOOL ClearColor, DWORD Color, UBOOL ClearDepth) override;
	void SetViewport(INT X, INT Y, INT Width, INT Height) override;
	void SetDistanceFog(UBOOL Enabled, DWORD Color, FLOAT Start, FLOAT End) override;
	void SetZoneFogRange(FLOAT Start, FLOAT End) override;
	void SetRenderModeState(INT State) override;
	void SetCullMode(INT CullMode) override;
	void SetTransform(INT Kind, const FMatrix& Matrix) override;
	void CallGlowList() override { Calls.emplace_back(ERecordedCall::CallGlowList); }
	void CallSoftenDownsampleList() override { Calls.emplace_back(ERecordedCall::CallSoftenDownsampleList); }
	void CallSoftenCompositeList() override { Calls.emplace_back(ERecordedCall::CallSoftenCompositeList); }
	void ResetRenderState() override { Calls.emplace_back(ERecordedCall::ResetRenderState); }
	void SetCachedListOffset(DWORD ListOffset) override { PendingList = ListOffset; }
	void CallCachedList() override { CachedCalls.push_back({PendingList, Materials.empty() ? nullptr : Materials.back(), Texturing}); }
	void SetTexturing(UBOOL On) override { Texturing = On != 0; }
	void CallCachedListNoCull() override { CallCachedList(); }
	void SetAmbientColor(DWORD Color) override { AmbientColours.push_back(Color); }
	FLOAT GetDistanceFogEnd() override { return FogEnd; }
	DWORD GetCachedListBase() override { return ListBase; }
	void SetClipPlanes(const FPlane* Planes, INT Count) override;
	void DrawClippedTriangleList(INT PlaneCount, DWORD VertexType, INT IndexCount, const void* Vertices, const _WORD* Indices, INT Stride) override;
	void DrawClippedStaticMesh(const FClippedStaticMesh& Geometry) override
	{
		StaticMeshClips.push_back({Geometry, Materials.empty() ? nullptr : Materials.back(), ClipPlanes.size()});
	}

private:
	std::vector<BYTE> Stream;
	INT Stride = 0;
	UMaterial* CanvasMaterial = nullptr;
	bool Texturing = true;
	std::vector<FPlane> ClipPlanes;
	DWORD PendingList = 0;
};
