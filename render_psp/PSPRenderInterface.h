#pragma once
#include "engine/render/RenderInterface.h"
#include "render_psp/GEMatrices.h"
#include "render_psp/PSPClipper.h"
#include "render_psp/PSPPostProcess.h"
#include "render_psp/PSPRenderState.h"
#include "render_psp/PSPResourceMap.h"

class UPSPRenderDevice;
class UObject;
class AEGrassActor;
class UEOceanPrimitive;
class FSceneNode;

// Depth of the state stack and of each of the small stacks (fog, cull
// mode, texture offset, texture scale); each keeps its own depth.
constexpr INT PSP_STATE_STACK_DEPTH = 8;

// The post-process list offsets in the display-list cache's list buffer, in
// order: glow A and B, two further per-buffer lists, soften-downsample A
// and B, soften-composite A and B, one further list. 0: not recorded.
enum EPSPPostList : INT
{
	PSP_POST_GLOW_A = 0,
	PSP_POST_GLOW_B = 1,
	PSP_POST_BUFFER_A = 2,
	PSP_POST_BUFFER_B = 3,
	PSP_POST_SOFTEN_DOWN_A = 4,
	PSP_POST_SOFTEN_DOWN_B = 5,
	PSP_POST_SOFTEN_COMPOSITE_A = 6,
	PSP_POST_SOFTEN_COMPOSITE_B = 7,
	PSP_POST_DISPLAYED = 8,
	PSP_POST_LIST_COUNT = 9,
};

struct FPSPFogState
{
	UBOOL Enabled;
	FLOAT Start;
	FLOAT End;
	DWORD Colour;
};

// Counted faults of the render interface: state pushed past a stack's depth
// or popped from an empty one (the push or pop is dropped).
struct FPSPRenderErrors
{
	DWORD StackOverflows;
	DWORD StackUnderflows;
};

// The console's render interface: every call turns into graphics-engine
// commands in the open frame list. Colours reach the graphics engine as
// given (red in the low byte). Each draw copies its vertices into the
// frame list (render_psp/PSPDrawPaths.cpp). Material translation and the
// state commit come with the material code; until then they record
// nothing.
class FPSPRenderInterface : public FRenderInterface
{
public:
	explicit FPSPRenderInterface(UPSPRenderDevice* InOwner);

	// Once per boot: counters, lights and stack depths cleared, the
	// post-process lists set up. Answers 1.
	UBOOL Initialise();
	// The device's Lock and Unlock.
	void BeginFrame(UObject* InViewport);
	void EndFrame();
	void Shutdown();
	void FlushResources() { Resources.Flush(); }
	// Clears colour (Colour) and depth (Depth, at most 0xFFFF) as asked,
	// in strips.
	void ClearTarget(UBOOL ClearColour, DWORD Colour, UBOOL ClearDepth, DWORD Depth);

	void PushState() override;
	void PopState() override;
	INT QueryRenderTarget(INT TargetIndex, FRenderTargetInfo* Result) override;
	UBOOL SelectRenderTarget(FRenderTarget* Target) override;
	void SetViewport(INT X, INT Y, INT Width, INT Height) override;
	void Clear(UBOOL ClearColor, DWORD Color, UBOOL ClearDepth) override;
	void SetCullMode(INT CullMode) override;
	void SetAmbientColor(DWORD Color) override;
	void SetLighting(UBOOL LightingOn, INT LightingValue, INT Unused, UBOOL ExtraPass) override;
	void SetLights(INT Index, FLightRenderInfo* Light) override;
	void SetDistanceFog(UBOOL Enabled, DWORD Color, FLOAT Start, FLOAT End) override;
	void SetZoneFogRange(FLOAT Start, FLOAT End) override;
	void SetTransform(INT Kind, const FMatrix& Matrix) override;
	void SetMaterial(UMaterial* Material) override;
	void SetRenderModeState(INT State) override;
	INT SetVertexStreams(const FVertexStreamList& Streams) override;
	INT SetDynamicStream(FVertexStream* Stream) override;
	INT SetStaticStream(FVertexStream* Stream) override;
	INT SetIndexBuffer(FIndexBuffer* Buffer, INT IndexBase) override;
	INT SetDynamicIndexBuffer(FIndexBuffer* Buffer, INT IndexBase) override;
	void SetIndexSource(FIndexBuffer* Buffer, UBOOL Dynamic) override;
	void DrawPrimitive(INT PrimitiveType, INT FirstIndex, INT PrimitiveCount, INT MinIndex, INT MaxIndex) override;
	void DrawPrimitiveRaw(INT PrimitiveType, DWORD VertexType, INT PrimitiveCount) override;
	void DrawDynamic2D(INT PrimitiveType, INT BaseVertex, INT PrimitiveCount, INT MinIndex, INT MaxIndex) override;
	void CallGlowList() override;
	void CallSharedAndBufferList() override {}
	void CallSoftenDownsampleList() override;
	void CallSoftenCompositeList() override;
	void CallDisplayedBufferList() override {}
	void DrawPatchStrip(INT FirstVertex, INT VertexCount) override;
	void CallCachedList() override;
	void SetCachedListOffset(DWORD ListOffset) override;
	void DrawSkinnedBatch(const TArray<FSkinBatchRecord>& Batches, const TArray<FMatrix>& BoneMatrices) override;
	void ClearLights() override;
	void CallCachedListNoCull() override;
	void UseRawProjection() override { Transform.UseRawProjection(); }
	void UseAdjustedProjection() override { Transform.UseAdjustedProjection(); }
	void ResetRenderState() override { ResetPendingState(); }
	void BuildSpriteVertices(DWORD Color, FScreenVertex* Out, const FScreenCorner* Corners, FLOAT Depth) override;
	void BuildQuadVertices(DWORD Color, FScreenVertex* Out, const FScreenCorner* Corners, FLOAT Depth) override;
	void BuildTriangleVertices(DWORD Color, FScreenVertex* Out, const FScreenCorner* Corners, FLOAT Depth) override;
	void SetFullScreenTarget() override;
	void SetHalfSizeTarget() override;
	INT SetStreamVertices(FVertexStream* Stream) override;
	// Only on this interface.
	// Commits the pending render state (material, texture, blend, depth,
	// alpha test, culling, texture matrix) to the frame list; every draw
	// calls it first.
	void ApplyGERenderState();
	// The blend mode of the current render state, marked for the next
	// commit.
	void SetBlendMode(INT Mode);
	// The canvas's material operation: 1 when the material can be used.
	UBOOL SetCanvasMaterial(UMaterial* Material) override;
	FLOAT GetDistanceFogEnd() override { return -DistanceFog.End; }
	DWORD GetCachedListBase() override;
	void SetClipPlanes(const FPlane* Planes, INT Count) override;
	void CommitRenderState(INT Stage) override
	{
		RequestTextureStage(Stage);
		ApplyGERenderState();
	}

	// Material state and its commit (render_psp/PSPRenderState.h).
	// The state merged from the materials set since the last reset, and
	// what the next commit must send.
	FPSPRenderState RenderState;
	FPSPPendingState Pending;
	// On while the actor drawing draws geometry whose texture coordinates
	// are 16-bit fixed point.
	UBOOL TexCoord16 = 0;
	// Set once a particle material's state was merged.
	UBOOL ParticleMaterialInUse = 0;
	// The software clipper; the static-mesh and terrain drawing fill its
	// planes and input.
	FPSPClipper Clipper;
	// Merges a material's render state; only what changed (or was reset)
	// is sent by the next commit.
	void MergeRenderState(FPSPRenderState& Record);
	// Stage 0 or 1 (others ignored); a new texture for the bound stage
	// forces a bind at the next commit.
	void SetPendingTexture(INT Stage, FBaseTexture* Resource);
	void SetPendingTextureFromMaterial(UBitmapMaterial* Material);
	// Everything is sent again at the next commit; no texture pending.
	void ResetPendingState();
	// After a recorded list set state of its own (blend, depth, alpha test,
	// its texture) straight into the graphics engine: the next commit sends
	// the whole state again and binds its texture afresh, what the
	// materials asked for staying pending.
	void ForgetSentState();
	// The stage whose texture the next commit binds: a draw asks for 0
	// (its texture), the extra lighting pass for 1; -1 binds nothing (the
	// cached lists bind their own).
	void RequestTextureStage(INT Stage) { Pending.RequestedStage = Stage; }
	// Binds the stage's pending texture: a call of its recorded bind list,
	// or its first mip described directly.
	void BindGETexture(INT Stage);
	void DrawWithSoftwareClipping() { Clipper.DrawWithSoftwareClipping(); }
	void DrawClippedTriangleList(INT PlaneCount, DWORD VertexType, INT IndexCount, const void* Vertices, const _WORD* Indices, INT Stride) override
	{
		Clipper.DrawClippedTriangleList(PlaneCount, VertexType, IndexCount, Vertices, Indices, Stride);
	}
	void DrawClippedStaticMesh(const FClippedStaticMesh& Geometry) override;
	void SetCachedGeometryTexCoords(UBOOL On) override { TexCoord16 = On; }
	void SetTexturing(UBOOL On) override;
	UBOOL PatchCachedTextureBlock(UMaterial* Material, DWORD ListOffset) override;
	// The current time (seconds) of the level the frame's viewport shows;
	// 0 without one.
	FLOAT ViewportLevelTime();
	virtual void CallCachedListAgain() { CallCachedList(); }
	virtual void DrawColorSprites(INT SpriteCount, const void* Vertices);
	virtual void BeginOverlay();
	// A grass actor's field of blades (render_psp/PSPGrassField.cpp):
	// nothing for mode 2 or beyond its draw distance from the view; the
	// near or far blades of its shared set, moved for this frame, in its
	// colour with alpha 254, as one triangle strip placed by Transform; a
	// grass actor under the ocean's height ripples the water every 20
	// frames.
	virtual void DrawGrassField(FSceneNode* Scene, AEGrassActor* Grass, const FMatrix& Transform);
	// The ocean's surface (render_psp/PSPOceanSurface.cpp): its ripple
	// grid, moved to the ocean, poked now and then and by a viewer just
	// above the water, stepped and drawn as one spline patch.
	virtual void DrawOceanSurface(UEOceanPrimitive* Ocean, FSceneNode* Scene);
	// The graphics engine's patch division, sent only when it differs from
	// the one last sent (0: none sent yet).
	void SendPatchDivision(INT Division);
	INT PatchDivision = 0;

	UPSPRenderDevice* Owner;
	DWORD PostLists[PSP_POST_LIST_COUNT];
	// The frame the soften lists read and write while they are recorded.
	FPostTarget SoftenSource = {};
	FLOAT LastFrameTime = 0.f;
	FLOAT FrameTime = 0.f;
	FLOAT FrameDelta = 0.f;
	UBOOL DynamicIndices = 0;
	INT StreamCount = 0;
	UBOOL DynamicVertices = 0;
	INT IndexBase = 0;
	FIndexBuffer* IndexBuffer = nullptr;
	FRenderTarget* RenderTarget = nullptr;
	UBOOL ExtraLightingPass = 0;
	INT StackDepth = 0;
	FTransformState Stack[PSP_STATE_STACK_DEPTH];
	FTransformState Transform;
	FVertexStream* Streams[8] = {};
	FPSPFogState FogStack[PSP_STATE_STACK_DEPTH];
	INT CullStack[PSP_STATE_STACK_DEPTH];
	FLOAT TexOffsetStack[PSP_STATE_STACK_DEPTH][2];
	FLOAT TexScaleStack[PSP_STATE_STACK_DEPTH][2];
	FPSPFogState Fog;
	INT CullMode = 2;
	FLOAT TexOffset[2] = {0.f, 0.f};
	FLOAT TexScale[2] = {1.f, 1.f};
	INT FogDepth = 0, CullDepth = 0, TexOffsetDepth = 0, TexScaleDepth = 0;
	BYTE* DynamicVertexData = nullptr;
	BYTE* DynamicIndexData = nullptr;
	UBOOL FrameOpen = 0;
	FPSPFogState DistanceFog;
	FLightRenderInfo* Lights[4] = {};
	INT LightCount = 0;
	UBOOL LightingOn = 0;
	INT LightingValue = 0;
	UObject* Viewport = nullptr;
	INT FrameCounter = 0;
	FPSPResourceMap Resources;

private:
	// One stream bound with the dynamic-vertex flag set; answers 0.
	INT BindOneStream(FVertexStream* Stream, BYTE* VertexData);
	// The draw paths' parts: the lighting switch as the GE's lighting
	// state; the vertex data of bound stream Index (Release: a copy to
	// release after the draw); the indexed and the unindexed draw; the
	// patches of a strip's quads with texture set 0 or 1.
	void WriteLighting();
	const BYTE* StreamVertices(INT Index, UBOOL& Release);
	void DrawIndexed(INT PrimitiveType, INT FirstIndex, INT PrimitiveCount);
	void DrawUnindexed(INT PrimitiveType, INT FirstVertex, INT PrimitiveCount, INT TextureUse);
	void DrawPatches(INT FirstVertex, INT Quads, INT TextureSet);
	INT BindIndices(FIndexBuffer* Buffer, INT InIndexBase, UBOOL Dynamic);
	void WriteFog(const FPSPFogState& State);
	void CallPostList(INT Which);
};

// The one render interface (none before the device's Init), the frames
// ended since the program started, and the offset of the recorded list of
// the object being drawn in the display-list cache's list buffer (set by
// the object drawing code before CallCachedList).
extern FPSPRenderInterface* GPSPRenderInterface;
INT PSPFrameCount();
void SetPSPCachedListOffset(DWORD Offset);
FPSPRenderErrors PSPRenderErrorCounts();
// Forgets the interface and its counters without deleting anything: for a
// new boot pass, whose engine heap starts afresh.
void ForgetPSPRenderInterface();
