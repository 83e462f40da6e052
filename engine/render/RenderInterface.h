#pragma once
#include "core/base/Types.h"

struct FMatrix;
struct FPlane;
class UMaterial;
class UObject;
class FVertexStream;
class FIndexBuffer;
struct FLightRenderInfo;
template<class T> class TArray;

// Primitive types of the draw operations; other values go to the graphics
// engine as they are.
enum EPrimitiveType : INT
{
	PT_TriangleList = 0,
	PT_TriangleStrip = 1,
	PT_TriangleFan = 2,
	PT_LineList = 4,
	PT_SpriteList = 5, // two vertices a rectangle
};

// Transform kinds of SetTransform.
enum ETransformKind : INT
{
	TT_World = 0,
	TT_View = 1,
	TT_Projection = 2,
	TT_WorldIntoView = 9,
	TT_ViewRestored = 10,
};

// Cull modes: 0 and 1 cull with the front face clockwise (0) or
// counter-clockwise (1); any other value culls nothing.
enum ECullMode : INT
{
	CM_Clockwise = 0,
	CM_CounterClockwise = 1,
	CM_None = 2,
};

// The streams a draw reads from.
struct FVertexStreamList
{
	INT Count = 0;
	FVertexStream** Streams = nullptr;
};

// One hardware-skinning batch: the offset of its recorded list in the
// display-list cache's list buffer, and the skeleton bone that each of the
// eight matrix slots stands for (0 where unused).
struct FSkinBatchRecord
{
	DWORD ListOffset = 0;
	BYTE Bones[8] = {};
};

// A render target as SelectRenderTarget and QueryRenderTarget see it.
class FRenderTarget;
struct FRenderTargetInfo;

// A 2D vertex that the vertex builders fill: 16-bit texture coordinates,
// a 16-bit 5650 colour and a 16-bit screen position.
struct FScreenVertex
{
	SWORD U, V;
	_WORD Color;
	SWORD X, Y, Z;
};

// A screen point with its texture coordinates, as the builders take them.
struct FScreenCorner
{
	FLOAT X, Y, U, V;
};

// A recorded static mesh's geometry as the software clipper reads it: the
// vertices in the cache's fixed-point form (VertexType with its index
// bits), their count (no index may reach past it), the primitive's indices
// (0: a triangle list, 1: a strip) and how many triangles it draws, and
// the scale that brings the 16-bit positions back to the mesh's units.
struct FClippedStaticMesh
{
	DWORD VertexType = 0;
	const void* Vertices = nullptr;
	INT VertexCount = 0;
	const void* Indices = nullptr;
	INT PrimitiveType = 0;
	INT PrimitiveCount = 0;
	FLOAT PositionScale = 1.f;
};

// The drawing interface that a render device hands out between Lock and
// Unlock. Scene, mesh, effect, HUD, canvas and menu drawing go through it.
// The operations keep their order; those without a name here do nothing
// on every device of the system and keep their places with empty bodies.
// Colours are engine colours (0xAARRGGBB).
class FRenderInterface
{
public:
	virtual ~FRenderInterface() = default;

	// Saves, and restores, the transforms, fog, cull mode and texture
	// offset and scale; at most eight deep.
	virtual void PushState() = 0; // 0
	virtual void PopState() = 0;  // 1
	virtual void UnusedSlot2() {}
	virtual INT UnusedSlot3() { return 0; }
	virtual INT QueryRenderTarget(INT TargetIndex, FRenderTargetInfo* Result) = 0; // 4
	// True when the target is accepted.
	virtual UBOOL SelectRenderTarget(FRenderTarget* Target) = 0;       // 5
	virtual void SetViewport(INT X, INT Y, INT Width, INT Height) = 0; // 6
	virtual void Clear(UBOOL ClearColor, DWORD Color, UBOOL ClearDepth) = 0;
	virtual void UnusedSlot8() {}
	virtual void UnusedSlot9() {}
	virtual void SetCullMode(INT CullMode) = 0;    // 10
	virtual void SetAmbientColor(DWORD Color) = 0; // 11
	// Lighting on or off for the draws that follow, a second lighting
	// value, and the flag of the extra lighting pass of patch strips.
	virtual void SetLighting(UBOOL LightingOn, INT LightingValue, INT Unused, UBOOL ExtraPass) = 0; // 12
	// Light Index (0 to 3), or none to switch it off.
	virtual void SetLights(INT Index, FLightRenderInfo* Light) = 0;                      // 13
	virtual void SetDistanceFog(UBOOL Enabled, DWORD Color, FLOAT Start, FLOAT End) = 0; // 14
	virtual void SetZoneFogRange(FLOAT Start, FLOAT End) = 0;                            // 15
	virtual void UnusedSlot16() {}
	virtual void UnusedSlot17() {}
	virtual void SetTransform(INT Kind, const FMatrix& Matrix) = 0; // 18
	virtual void SetMaterial(UMaterial* Material) = 0;              // 19
	virtual void UnusedSlot20() {}
	virtual void UnusedSlot21() {}
	virtual void SetRenderModeState(INT State) = 0; // 22
	virtual void UnusedSlot23() {}
	virtual void UnusedSlot24() {}
	// The stream operations answer the first vertex index to draw from.
	virtual INT SetVertexStreams(const FVertexStreamList& Streams) = 0;         // 25
	virtual INT SetDynamicStream(FVertexStream* Stream) = 0;                    // 26
	virtual INT SetStaticStream(FVertexStream* Stream) = 0;                     // 27
	virtual INT SetIndexBuffer(FIndexBuffer* Buffer, INT IndexBase) = 0;        // 28
	virtual INT SetDynamicIndexBuffer(FIndexBuffer* Buffer, INT IndexBase) = 0; // 29
	virtual void SetIndexSource(FIndexBuffer* Buffer, UBOOL Dynamic) = 0;       // 30
	virtual void UnusedSlot31() {}
	virtual void DrawPrimitive(INT PrimitiveType, INT FirstIndex, INT PrimitiveCount, INT MinIndex, INT MaxIndex) = 0; // 32
	virtual void DrawPrimitiveRaw(INT PrimitiveType, DWORD VertexType, INT PrimitiveCount) = 0;                        // 33
	virtual void UnusedSlot34() {}
	virtual void DrawDynamic2D(INT PrimitiveType, INT BaseVertex, INT PrimitiveCount, INT MinIndex, INT MaxIndex) = 0; // 35
	virtual void UnusedSlot36() {}
	virtual void UnusedSlot37() {}
	virtual void UnusedSlot38() {}
	virtual void UnusedSlot39() {}
	// Calls of the frame's post-processing lists.
	virtual void CallGlowList() = 0;             // 40
	virtual void CallSharedAndBufferList() = 0;  // 41
	virtual void CallSoftenDownsampleList() = 0; // 42
	virtual void CallSoftenCompositeList() = 0;  // 43
	virtual void CallDisplayedBufferList() = 0;  // 44
	virtual void UnusedSlot45() {}
	virtual void UnusedSlot46() {}
	virtual void DrawPatchStrip(INT FirstVertex, INT VertexCount) = 0; // 47
	// Calls the recorded list of the object being drawn.
	virtual void CallCachedList() = 0;                                                                               // 48
	virtual void DrawSkinnedBatch(const TArray<FSkinBatchRecord>& Batches, const TArray<FMatrix>& BoneMatrices) = 0; // 49
	virtual void ClearLights() = 0;                                                                                  // 50
	virtual void CallCachedListNoCull() = 0;                                                                         // 51
	virtual void UseRawProjection() = 0;                                                                             // 52
	virtual void UseAdjustedProjection() = 0;                                                                        // 53
	virtual void ResetRenderState() = 0;                                                                             // 54
	// The vertex builders fill Out with 2, 6 and 3 screen vertices from
	// Corners (2, 4 and 3 of them: the sprite's opposite corners, the
	// quad's corners in order around it, the triangle's) at Depth.
	virtual void BuildSpriteVertices(DWORD Color, FScreenVertex* Out, const FScreenCorner* Corners, FLOAT Depth) = 0;   // 55
	virtual void BuildQuadVertices(DWORD Color, FScreenVertex* Out, const FScreenCorner* Corners, FLOAT Depth) = 0;     // 56
	virtual void BuildTriangleVertices(DWORD Color, FScreenVertex* Out, const FScreenCorner* Corners, FLOAT Depth) = 0; // 57
	virtual void SetFullScreenTarget() = 0;                                                                             // 58
	virtual void SetHalfSizeTarget() = 0;                                                                               // 59
	virtual INT SetStreamVertices(FVertexStream* Stream) = 0;                                                           // 60
	// The canvas batcher's material for its next draw: 1 when the device
	// can draw with it. A device without canvas materials takes any.
	virtual UBOOL SetCanvasMaterial(UMaterial* Material)
	{
		(void)Material;
		return 1;
	}
	// Makes the recorded list at ListOffset in the display-list cache the
	// one CallCachedList and CallCachedListNoCull call (the object drawing
	// code and the HUD's sprite tables set it). A device without a cache
	// ignores it.
	virtual void SetCachedListOffset(DWORD ListOffset) { (void)ListOffset; }
	// The precache frames' two passes (mode 0, then 1); the console's
	// interface does nothing with it.
	virtual void SetPrecacheMode(INT Mode) { (void)Mode; }

	// What the terrain drawing asks beyond the slots. The end distance of
	// the fog last set with SetDistanceFog, as it was given (0 on a device
	// that keeps none).
	virtual FLOAT GetDistanceFogEnd() { return 0.f; }
	// The console address of the display-list cache's list buffer, from
	// which recorded lists are called by offset; 0 while there is none.
	virtual DWORD GetCachedListBase() { return 0; }
	// The software clipper's planes, facing outward (a point P is inside
	// when P|N - W is not positive), in the space of the geometry drawn
	// next; all of them take part in the clipped draws that follow. A
	// device without a clipper ignores them.
	virtual void SetClipPlanes(const FPlane* Planes, INT Count)
	{
		(void)Planes;
		(void)Count;
	}
	// Sends the pending render state, binding the texture of Stage (0 the
	// material's own; -1 none), before graphics calls of the caller's own.
	virtual void CommitRenderState(INT Stage) { (void)Stage; }
	// Draws, through the software clipper and its first PlaneCount planes,
	// the triangles of an indexed list of 24-byte clip vertices (float U
	// and V, four colour bytes red first, float x, y and z; Stride bytes
	// apart) that a plane cuts. Triangles no plane cuts are not drawn.
	virtual void DrawClippedTriangleList(INT PlaneCount, DWORD VertexType, INT IndexCount, const void* Vertices, const _WORD* Indices, INT Stride)
	{
		(void)PlaneCount;
		(void)VertexType;
		(void)IndexCount;
		(void)Vertices;
		(void)Indices;
		(void)Stride;
	}
	// Draws a recorded static mesh's indexed primitive through the software
	// clipper and every clip plane set: triangles a plane cuts are cut,
	// those inside every plane drawn as they are, the rest dropped. A
	// device without a clipper draws nothing.
	virtual void DrawClippedStaticMesh(const FClippedStaticMesh& Geometry) { (void)Geometry; }
	// On while the static-mesh drawing draws the cached lists' geometry,
	// whose texture coordinates are 16-bit fixed point (t + 32) / 64: the
	// device then scales the material's texture coordinates by 64 and
	// offsets them by -32. A device without cached lists ignores it.
	virtual void SetCachedGeometryTexCoords(UBOOL On) { (void)On; }
	// Off while the static-mesh drawing draws a section that has no
	// material anywhere (no skin, none of its own, no default one): its
	// recorded list binds no texture, so the texture bound last would show
	// on it. A device without textures ignores it.
	virtual void SetTexturing(UBOOL On) { (void)On; }
	// Brings the texture transform of a material (its modifiers' matrix)
	// into the texture block that the recorded list at ListOffset holds for
	// the material's bitmap; answers whether the material draws with a
	// bitmap at all. A device without cached lists patches nothing and
	// answers 1.
	virtual UBOOL PatchCachedTextureBlock(UMaterial* Material, DWORD ListOffset)
	{
		(void)Material;
		(void)ListOffset;
		return 1;
	}
};
