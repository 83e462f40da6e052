#include "render_psp/PSPRenderInterface.h"
#include "core/base/PlatformTime.h"
#include "core/math/Geometry.h"
#include "engine/game_engine/GameEngineHostLink.h"
#include "engine/render/LightRenderInfo.h"
#include "engine/render/RenderResource.h"
#include "platform/GraphicsLib.h"
#include "platform/ImageSection.h"
#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GfxDrawing.h"
#include "platform/graphics/GfxLists.h"
#include "platform/graphics/GfxStates.h"
#include "platform/graphics/GfxTargets.h"
#include "platform/graphics/GfxTextures.h"
#include "render_psp/DisplayListCacheLink.h"
#include "render_psp/GEFrame.h"
#include "render_psp/PSPGrassField.h"
#include "render_psp/PSPOceanGrid.h"

#include <cmath>

namespace
{
	struct FPSPInterfaceGlobals
	{
		INT Frames;
		DWORD CachedListOffset;
		UBOOL FirstFrameDone;
		FPSPRenderErrors Errors;
	};
	ENGINE_IMAGE_DATA FPSPInterfaceGlobals PSPInterface = {};

	constexpr FLOAT MAX_FRAME_DELTA = 0.1f;
	// The fog slope of a fog that starts where it ends.
	constexpr FLOAT FOG_STEP_SLOPE = 1.0e6f;

	// A push onto a stack of the given depth: false (counted) when full.
	bool CanPush(INT Depth)
	{
		if (Depth < PSP_STATE_STACK_DEPTH)
			return true;
		PSPInterface.Errors.StackOverflows++;
		return false;
	}

	bool CanPop(INT Depth)
	{
		if (Depth > 0)
			return true;
		PSPInterface.Errors.StackUnderflows++;
		return false;
	}

	DWORD Float24(FLOAT Value)
	{
		return GeFloat24(Value);
	}

	// Calls a list of the display-list cache's list buffer by offset;
	// nothing while the cache has no lists or the offset was not recorded
	// (offsets come back from load streams: one outside the list buffer is
	// never called).
	void CallCacheList(DWORD Offset)
	{
		DWORD Base = DisplayListCache ? DisplayListCache->ListBase() : 0;
		if (Base && Offset && DisplayListCache->HoldsList(Offset))
			PlatformGfxCallList(Base + Offset);
	}

	void SelectDrawBuffer(DWORD Offset, INT Width)
	{
		PlatformGfxSetDrawBuffer(DISPLAY_PSM_5650, Offset, Width);
		PlatformGfxDrawBufferList(DISPLAY_PSM_5650, Offset, Width);
	}
} // namespace

ENGINE_IMAGE_DATA FPSPRenderInterface* GPSPRenderInterface = nullptr;

FPSPRenderInterface::FPSPRenderInterface(UPSPRenderDevice* InOwner)
	: Owner(InOwner)
{
	for (FTransformState& T : Stack)
		T.Init();
	Transform.Init();
	for (INT i = 0; i < PSP_STATE_STACK_DEPTH; i++)
	{
		FogStack[i] = FPSPFogState{};
		CullStack[i] = 2;
		TexOffsetStack[i][0] = TexOffsetStack[i][1] = 0.f;
		TexScaleStack[i][0] = TexScaleStack[i][1] = 1.f;
	}
	Fog = DistanceFog = FPSPFogState{};
	for (DWORD& L : PostLists)
		L = 0;
}

UBOOL FPSPRenderInterface::Initialise()
{
	FrameCounter = 0;
	PSPInterface.CachedListOffset = 0;
	for (FLightRenderInfo*& L : Lights)
		L = nullptr;
	LightCount = 0;
	StackDepth = FogDepth = CullDepth = TexOffsetDepth = TexScaleDepth = 0;
	Viewport = nullptr;
	PatchDivision = 0;
	Clipper.InitClipVertexBuffer();
	// Recorded into the display-list cache (with no cache their offsets
	// stay 0), or read back from a replayed load stream.
	SetupPostProcessLists(this);
	return 1;
}

void FPSPRenderInterface::BeginFrame(UObject* InViewport)
{
	BeginGEFrame();
	FLOAT Now = GetSeconds();
	FrameTime = Now;
	// The clock restarts after a memory image restore: never backwards.
	FrameDelta = Now - LastFrameTime;
	if (FrameDelta > MAX_FRAME_DELTA)
		FrameDelta = MAX_FRAME_DELTA;
	if (!(FrameDelta > 0.f))
		FrameDelta = 0.f;
	LastFrameTime = Now;
	Viewport = InViewport;
	FrameOpen = 1;
	if (!PSPInterface.FirstFrameDone)
	{
		PSPInterface.FirstFrameDone = 1;
		ClearTarget(1, 0, 1, 0);
	}
	Clipper.RefillClipVertexBuffer();
	PlatformGfxTexMapMode(GFX_MAP_COORDS, 0, 1);
	PlatformGfxDisable(GFX_CULL_FACE);
	if (GameEngineHostLink->BootOnMenuMap())
		ResetRenderState();
}

void FPSPRenderInterface::EndFrame()
{
	FrameCounter++;
	PSPInterface.Frames++;
	FrameOpen = 0;
	Clipper.ForgetBlock();
	EndGEFrame();
}

void FPSPRenderInterface::Shutdown()
{
	ShutdownGE();
}

void FPSPRenderInterface::ClearTarget(UBOOL ClearColour, DWORD Colour, UBOOL ClearDepth, DWORD Depth)
{
	if (ClearColour)
		PlatformGfxClearColour(Colour);
	if (ClearDepth)
		PlatformGfxClearDepth(Depth < 0xFFFF ? Depth : 0xFFFF);
	PlatformGfxDrawClear((ClearColour ? GFX_CLEAR_COLOUR : 0) | (ClearDepth ? GFX_CLEAR_DEPTH : 0) | GFX_CLEAR_FAST);
}

void FPSPRenderInterface::PushState()
{
	if (CanPush(StackDepth))
		Stack[StackDepth++].Copy(Transform);
	if (CanPush(FogDepth))
		FogStack[FogDepth++] = Fog;
	if (CanPush(CullDepth))
		CullStack[CullDepth++] = CullMode;
	if (CanPush(TexOffsetDepth))
	{
		TexOffsetStack[TexOffsetDepth][0] = TexOffset[0];
		TexOffsetStack[TexOffsetDepth++][1] = TexOffset[1];
	}
	if (CanPush(TexScaleDepth))
	{
		TexScaleStack[TexScaleDepth][0] = TexScale[0];
		TexScaleStack[TexScaleDepth++][1] = TexScale[1];
	}
}

void FPSPRenderInterface::PopState()
{
	if (CanPop(StackDepth))
	{
		Transform.Copy(Stack[--StackDepth]);
		Transform.Resend();
	}
	if (CanPop(FogDepth))
	{
		Fog = FogStack[--FogDepth];
		WriteFog(Fog);
	}
	if (CanPop(CullDepth))
		SetCullMode(CullStack[--CullDepth]);
	if (CanPop(TexOffsetDepth))
	{
		TexOffsetDepth--;
		TexOffset[0] = TexOffsetStack[TexOffsetDepth][0];
		TexOffset[1] = TexOffsetStack[TexOffsetDepth][1];
		PlatformGfxTexOffset(TexOffset[0], TexOffset[1]);
	}
	if (CanPop(TexScaleDepth))
	{
		TexScaleDepth--;
		TexScale[0] = TexScaleStack[TexScaleDepth][0];
		TexScale[1] = TexScaleStack[TexScaleDepth][1];
		PlatformGfxTexScale(TexScale[0], TexScale[1]);
	}
}

// Fog colour, the far end and 1 / (end - start) as raw words, then the
// fog switch; fog off only switches it off.
void FPSPRenderInterface::WriteFog(const FPSPFogState& State)
{
	if (!State.Enabled)
	{
		PlatformGfxDisable(GFX_FOG);
		return;
	}
	if (DWORD* W = GETakeRawWords(3))
	{
		W[0] = GeWord(GE_CMD_FC, State.Colour & 0xFFFFFF);
		W[1] = GeWord(GE_CMD_FOG1, Float24(State.End));
		// A fog that starts where it ends is a step: the steepest slope (the
		// range is negative, view space looking down negative z).
		const FLOAT Range = State.End - State.Start;
		W[2] = GeWord(GE_CMD_FOG2, Float24(Range != 0.f ? 1.f / Range : -FOG_STEP_SLOPE));
	}
	PlatformGfxEnable(GFX_FOG);
}

INT FPSPRenderInterface::QueryRenderTarget(INT TargetIndex, FRenderTargetInfo* Result)
{
	(void)TargetIndex;
	(void)Result;
	return 0;
}

UBOOL FPSPRenderInterface::SelectRenderTarget(FRenderTarget* Target)
{
	RenderTarget = Target;
	return 1;
}

void FPSPRenderInterface::SetViewport(INT X, INT Y, INT Width, INT Height)
{
	(void)X;
	(void)Y;
	(void)Width;
	(void)Height;
}

void FPSPRenderInterface::Clear(UBOOL ClearColor, DWORD Color, UBOOL ClearDepth)
{
	if (ClearDepth)
		ClearTarget(ClearColor, Color, 1, 0);
}

void FPSPRenderInterface::SetCullMode(INT Mode)
{
	if (Mode == 0 || Mode == 1)
	{
		PlatformGfxFrontFace(Mode == 0 ? GFX_CLOCKWISE : GFX_COUNTER_CLOCKWISE);
		PlatformGfxEnable(GFX_CULL_FACE);
	}
	else
		PlatformGfxDisable(GFX_CULL_FACE);
	CullMode = Mode;
}

void FPSPRenderInterface::SetAmbientColor(DWORD Color)
{
	if (DWORD* W = GETakeRawWords(4))
	{
		W[0] = GeWord(GE_CMD_EMC, 0);
		W[1] = GeWord(GE_CMD_DMC, 0xFFFFFF);
		W[2] = GeWord(GE_CMD_AMC, Color & 0xFFFFFF);
		W[3] = GeWord(GE_CMD_SMC, 0);
	}
}

void FPSPRenderInterface::SetLighting(UBOOL InLightingOn, INT InLightingValue, INT Unused, UBOOL ExtraPass)
{
	(void)Unused;
	LightingOn = InLightingOn;
	LightingValue = InLightingValue;
	ExtraLightingPass = ExtraPass;
}

void FPSPRenderInterface::SetLights(INT Index, FLightRenderInfo* Light)
{
	if (Index < 0 || Index > 3)
		return;
	static const float Zero[3] = {0.f, 0.f, 0.f};
	if (!Light)
	{
		if (LightCount > 0 && Lights[Index])
		{
			Lights[Index] = nullptr;
			PlatformGfxLight(Index, GFX_LIGHT_DIRECTIONAL, GFX_LIGHT_AMBIENT_DIFFUSE, Zero);
			PlatformGfxDisable(GFX_LIGHT0 + Index);
			LightCount--;
		}
		return;
	}
	if (!Lights[Index])
		LightCount++;
	Lights[Index] = Light;
	PlatformGfxEnable(GFX_LIGHT0 + Index);
	DWORD Channels[3];
	for (INT i = 0; i < 3; i++)
	{
		FLOAT V = std::floor(Light->Colour[i] * 255.f);
		Channels[i] = V > 0.f ? (V < 255.f ? (DWORD)V : 255) : 0;
	}
	PlatformGfxLightColour(Index, GFX_DIFFUSE, Channels[0] | (Channels[1] << 8) | (Channels[2] << 16) | 0xFF000000u);
	const float Direction[3] = {-Light->Direction.X, -Light->Direction.Y, -Light->Direction.Z};
	PlatformGfxLight(Index, GFX_LIGHT_DIRECTIONAL, GFX_LIGHT_AMBIENT_DIFFUSE, Direction);
}

// View space looks down negative z: start and end are kept negated.
void FPSPRenderInterface::SetDistanceFog(UBOOL Enabled, DWORD Color, FLOAT Start, FLOAT End)
{
	Fog = FPSPFogState{Enabled, -Start, -End, Color};
	DistanceFog = FPSPFogState{Enabled, -Start, -End, Color & 0xFFFFFF};
	WriteFog(Fog);
}

void FPSPRenderInterface::SetZoneFogRange(FLOAT Start, FLOAT End)
{
	(void)Start;
	(void)End;
}

void FPSPRenderInterface::SetTransform(INT Kind, const FMatrix& Matrix)
{
	Transform.SetTransform(Kind, Matrix);
}

void FPSPRenderInterface::SetRenderModeState(INT State)
{
	(void)State;
}

INT FPSPRenderInterface::SetVertexStreams(const FVertexStreamList& List)
{
	StreamCount = List.Count < 0 ? 0 : (List.Count > 8 ? 8 : List.Count);
	for (INT i = 0; i < StreamCount; i++)
		Streams[i] = List.Streams ? List.Streams[i] : nullptr;
	DynamicVertices = 0;
	return 0;
}

// One stream whose vertices the draws read from VertexData; a static
// stream has none handed out and is read through its own data queries.
INT FPSPRenderInterface::BindOneStream(FVertexStream* Stream, BYTE* VertexData)
{
	StreamCount = 1;
	Streams[0] = Stream;
	DynamicVertices = 1;
	DynamicVertexData = VertexData;
	return 0;
}

INT FPSPRenderInterface::SetDynamicStream(FVertexStream* Stream)
{
	// A fresh hand-out each time: a kept copy would hold the vertices of
	// an earlier bind.
	void* Data = nullptr;
	if (Stream)
	{
		Stream->ReleaseRawStreamData();
		Stream->GetRawStreamData(&Data, 0);
	}
	return BindOneStream(Stream, (BYTE*)Data);
}

INT FPSPRenderInterface::SetStaticStream(FVertexStream* Stream)
{
	return BindOneStream(Stream, nullptr);
}

INT FPSPRenderInterface::BindIndices(FIndexBuffer* Buffer, INT InIndexBase, UBOOL Dynamic)
{
	IndexBuffer = Buffer;
	IndexBase = InIndexBase;
	DynamicIndices = Dynamic;
	return 0;
}

INT FPSPRenderInterface::SetIndexBuffer(FIndexBuffer* Buffer, INT InIndexBase)
{
	return BindIndices(Buffer, InIndexBase, 0);
}

INT FPSPRenderInterface::SetDynamicIndexBuffer(FIndexBuffer* Buffer, INT InIndexBase)
{
	void* Data = nullptr;
	if (Buffer)
		Buffer->GetRawIndexData(&Data);
	DynamicIndexData = (BYTE*)Data;
	return BindIndices(Buffer, InIndexBase, 1);
}

void FPSPRenderInterface::SetIndexSource(FIndexBuffer* Buffer, UBOOL Dynamic)
{
	IndexBuffer = Buffer;
	DynamicIndices = Dynamic;
}

INT FPSPRenderInterface::SetStreamVertices(FVertexStream* Stream)
{
	return BindOneStream(Stream, Stream ? (BYTE*)Stream->GetDirectData() : nullptr);
}

void FPSPRenderInterface::CallPostList(INT Which)
{
	CallCacheList(PostLists[Which]);
	ResetRenderState();
}

// Each pass reads and writes the frame being drawn, the buffer that is not
// on display, and leaves the draw buffer on it: the list of the shown
// buffer would work on a picture already shown, and what the frame draws
// after it would land there too.
void FPSPRenderInterface::CallGlowList()
{
	CallPostList(GEDisplayedIsB() ? PSP_POST_GLOW_A : PSP_POST_GLOW_B);
}

void FPSPRenderInterface::CallSoftenDownsampleList()
{
	CallPostList(GEDisplayedIsB() ? PSP_POST_SOFTEN_DOWN_A : PSP_POST_SOFTEN_DOWN_B);
}

void FPSPRenderInterface::CallSoftenCompositeList()
{
	CallPostList(GEDisplayedIsB() ? PSP_POST_SOFTEN_COMPOSITE_A : PSP_POST_SOFTEN_COMPOSITE_B);
}

// The cached list binds its own textures: the commit binds none. The list
// may set blend, depth and alpha-test state of its own (a mesh's recorded
// materials; the HUD's sprites end with blending off and the depth test
// on), which the interface's record of what it sent no longer tells: the
// next draw sends its state whole.
void FPSPRenderInterface::CallCachedList()
{
	RequestTextureStage(-1);
	ApplyGERenderState();
	CallCacheList(PSPInterface.CachedListOffset);
	ForgetSentState();
}

void FPSPRenderInterface::SetTexturing(UBOOL On)
{
	if (On)
		PlatformGfxEnable(GFX_TEXTURE_2D);
	else
		PlatformGfxDisable(GFX_TEXTURE_2D);
}

void FPSPRenderInterface::CallCachedListNoCull()
{
	bool Cull = PlatformGfxGetStatus(GFX_CULL_FACE), Depth = PlatformGfxGetStatus(GFX_DEPTH_TEST);
	PlatformGfxDisable(GFX_CULL_FACE);
	PlatformGfxDisable(GFX_DEPTH_TEST);
	CallCacheList(PSPInterface.CachedListOffset);
	if (Cull)
		PlatformGfxEnable(GFX_CULL_FACE);
	if (Depth)
		PlatformGfxEnable(GFX_DEPTH_TEST);
	ResetRenderState();
}

void FPSPRenderInterface::ClearLights()
{
	for (INT i = 0; i < 4; i++)
	{
		PlatformGfxDisable(GFX_LIGHT0 + i);
		Lights[i] = nullptr;
	}
	LightCount = 0;
}

void FPSPRenderInterface::SetFullScreenTarget()
{
	const UBOOL ShowsB = GEDisplayedIsB();
	PlatformGfxSetDepthBuffer(GE_DEPTH_BUFFER, GE_BUFFER_STRIDE);
	SelectDrawBuffer(ShowsB ? GE_FRAME_BUFFER_A : GE_FRAME_BUFFER_B, GE_BUFFER_STRIDE);
	PlatformGfxSetDispBuffer(GE_SCREEN_WIDTH, GE_SCREEN_HEIGHT, ShowsB ? GE_FRAME_BUFFER_B : GE_FRAME_BUFFER_A, GE_BUFFER_STRIDE);
	PlatformGfxOffset(2048 - GE_SCREEN_WIDTH / 2, 2048 - GE_SCREEN_HEIGHT / 2);
	PlatformGfxViewport(2048, 2048, GE_SCREEN_WIDTH, GE_SCREEN_HEIGHT);
	PlatformGfxSetScissor(0, 0, GE_SCREEN_WIDTH, GE_SCREEN_HEIGHT);
}

void FPSPRenderInterface::SetHalfSizeTarget()
{
	constexpr INT HalfStride = GE_BUFFER_STRIDE / 2, HalfWidth = GE_SCREEN_WIDTH / 2, HalfHeight = GE_SCREEN_HEIGHT / 2;
	PlatformGfxSetDepthBuffer(GE_DEPTH_BUFFER, HalfStride);
	SelectDrawBuffer(GE_HALF_SIZE_TARGET, HalfStride);
	PlatformGfxSetDispBuffer(HalfWidth, HalfHeight, GE_FRAME_BUFFER_B, HalfStride);
	PlatformGfxOffset(1024 - HalfWidth / 2, 1024 - HalfHeight / 2);
	PlatformGfxViewport(1024, 1024, HalfWidth, HalfHeight);
	PlatformGfxSetScissor(0, 0, HalfWidth, HalfHeight);
}

void FPSPRenderInterface::BeginOverlay()
{
	PlatformGfxDisable(GFX_FRAGMENT_2X);
	PlatformGfxDisable(GFX_DITHER);
	PlatformGfxDepthMask(1);
	PlatformGfxDisable(GFX_DEPTH_TEST);
	PlatformGfxDisable(GFX_FOG);
	PlatformGfxColour(0xFFFFFFFF);
	PlatformGfxEnable(GFX_BLEND);
	PlatformGfxEnable(GFX_TEXTURE_2D);
	PlatformGfxEnable(GFX_FRAGMENT_2X);
	PlatformGfxEnable(GFX_DITHER);
	ResetRenderState();
}

INT PSPFrameCount()
{
	return PSPInterface.Frames;
}

DWORD FPSPRenderInterface::GetCachedListBase()
{
	return DisplayListCache ? DisplayListCache->ListBase() : 0;
}

void FPSPRenderInterface::SetClipPlanes(const FPlane* Planes, INT Count)
{
	FClipPlane Converted[CLIP_MAX_USER_PLANES] = {};
	const INT Kept = !Planes || Count < 0 ? 0 : (Count > CLIP_MAX_USER_PLANES ? CLIP_MAX_USER_PLANES : Count);
	for (INT i = 0; i < Kept; i++)
		Converted[i] = FClipPlane{Planes[i].X, Planes[i].Y, Planes[i].Z, Planes[i].W};
	Clipper.SetUserPlanes(Converted, Kept);
	if (Count > Kept)
		Clipper.Errors.PlanesDropped += (DWORD)(Count - Kept);
	Clipper.ActivateUserPlanes();
}

void FPSPRenderInterface::DrawClippedStaticMesh(const FClippedStaticMesh& Geometry)
{
	Clipper.PrimitiveType = Geometry.PrimitiveType;
	Clipper.IndexData = Geometry.Indices;
	Clipper.TriangleCount = Geometry.PrimitiveCount;
	Clipper.VertexType = Geometry.VertexType;
	Clipper.VertexData = Geometry.Vertices;
	Clipper.VertexCount = Geometry.VertexCount;
	Clipper.PositionScale = Geometry.PositionScale;
	// What lies inside every plane is drawn too.
	Clipper.DrawUnclipped = 1;
	Clipper.DrawWithSoftwareClipping();
	Clipper.ResetInput();
}

void FPSPRenderInterface::SetCachedListOffset(DWORD ListOffset)
{
	SetPSPCachedListOffset(ListOffset);
}

void SetPSPCachedListOffset(DWORD Offset)
{
	PSPInterface.CachedListOffset = Offset;
}

void ForgetPSPRenderInterface()
{
	PSPInterface = FPSPInterfaceGlobals{};
	GPSPRenderInterface = nullptr;
	ForgetPSPGrassCache();
	ForgetPSPOceanGrid();
}

FPSPRenderErrors PSPRenderErrorCounts()
{
	return PSPInterface.Errors;
}
