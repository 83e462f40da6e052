/*
 * Draws falling weather around a viewer as textured quads rebuilt on the CPU each frame: vertical
 * streaks with drops on the screen, or drifting flakes. DrawLevelWeather picks the kind from the
 * level info, creates that viewport's state on first use and calls its Draw. Draw goes through
 * BeginWeatherFrame, which seeds the particles when needed, then MeasureMovement, which seeds
 * again after a jump; both must come before the particle loop, because seeding replaces the
 * arrays. Particles that leave the disc around the viewer are recycled ahead of the movement, and
 * TraceWeatherGround gives each column the height where falling stops. The blend materials and the
 * streak quad are shared by all viewports, so their contents hold only until the next use.
 */
#include "engine/render/LevelWeather.h"
#include "core/base/CoreGlobals.h"
#include "core/base/Memory.h"
#include "core/base/PoolAllocator.h"
#include "core/base/Random.h"
#include "core/object/ObjectFlags.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/Canvas.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/CheckResult.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/render/BitmapMaterial.h"
#include "engine/render/CanvasUtil.h"
#include "engine/render/MaterialModifiers.h"
#include "engine/render/RenderInterface.h"
#include "engine/render/SceneNode.h"
#include "engine/render/SolidColorTexture.h"
#include "engine/render/Texture.h"
#include "platform/ImageSection.h"

#include <cmath>
#include <cstring>

namespace
{
	// Level geometry, movers and the level's own geometry.
	constexpr DWORD WeatherTraceFlags = 0x1000086;
	constexpr FLOAT TraceBound = 524288.f;
	// Respawned particles start this far above the viewer before they are
	// put on their ground.
	constexpr FLOAT RespawnHeight = 700.f;
	// Scales the squared radius, so the real margin is about half a percent. It keeps a particle
	// put exactly at Radius from counting as outside through rounding.
	constexpr FLOAT DiscSlack = 1.01f;
	// Compared with the distance along the view direction; slightly below zero so that rounding
	// does not drop a particle lying on the camera plane.
	constexpr FLOAT FrontLimit = -1e-5f;
	// Compared with a squared distance, so it cuts off at about 0.032 units, where the direction
	// to the particle is too unreliable to orient a quad.
	constexpr FLOAT NearLimit = 0.001f;
	constexpr FLOAT Pi = 3.14159265f;
	// Rejection tries for a point in the disc before its centre is taken (a
	// radius that is not a number accepts none).
	constexpr INT DiscTries = 64;
	// Steps through the level's own geometry before the trace gives up.
	constexpr INT GroundSteps = 64;
	// The engine's primitive code of a triangle fan.
	constexpr INT TriangleFan = 2;

	// The values index FWeatherShared::Blends, so a new entry needs a larger array there.
	enum EWeatherBlend
	{
		WB_Streaks = 0,
		WB_Drops = 1,
		WB_Flakes = 2,
	};

	// Made once and rooted, so that collection leaves them; made again
	// when the object system they lived in is gone.
	struct FWeatherShared
	{
		FSolidColorTexture* WhiteTexture;
		UProxyBitmapMaterial* White;
		UFinalBlend* Blends[3];
		FWeatherQuadStream* StreakStream;
	};
	ENGINE_IMAGE_DATA FWeatherShared WeatherShared = {};

	// The object test comes before IsA because a stale pointer must not be dereferenced. The plain
	// pointers in the struct cannot be tested that way, so the stream is only compared with null.
	bool SharedValid()
	{
		FWeatherShared& S = WeatherShared;
		if (!S.White || !UObject::IsValidObject(S.White) || !S.White->IsA(UProxyBitmapMaterial::GetClassObject()) ||
			S.White->TextureResource != S.WhiteTexture)
			return false;
		for (UFinalBlend* B : S.Blends)
			if (!B || !UObject::IsValidObject(B) || !B->IsA(UFinalBlend::GetClassObject()))
				return false;
		return S.StreakStream != nullptr;
	}

	// One failed check rebuilds the whole set, so pointers taken from an earlier call must not be
	// kept across frames.
	FWeatherShared& Shared()
	{
		FWeatherShared& S = WeatherShared;
		if (SharedValid())
			return S;
		S.WhiteTexture = new (EC_EngineNew) FSolidColorTexture(0xFFFFFFFFu);
		S.White = (UProxyBitmapMaterial*)UObject::ConstructObject(UProxyBitmapMaterial::GetClassObject(), UObject::GetTransientPackage(), FName(), OF_Transient);
		SetProxyTexture(S.White, S.WhiteTexture);
		UObject::AddToRoot(S.White);
		for (UFinalBlend*& B : S.Blends)
		{
			B = (UFinalBlend*)UObject::ConstructObject(UFinalBlend::GetClassObject(), UObject::GetTransientPackage(), FName(), OF_Transient);
			UObject::AddToRoot(B);
		}
		S.StreakStream = new (EC_EngineNew) FWeatherQuadStream();
		return S;
	}

	// A final blend over Material that blends with mode 2, two-sided;
	// DepthTest adds the depth test (never a depth write or alpha test).
	UFinalBlend* WeatherBlend(INT Which, UMaterial* Material, bool DepthTest)
	{
		// The same three objects serve every caller, so each setting is written again on every
		// call; a flag left over from the previous use would otherwise carry over.
		UFinalBlend* B = Shared().Blends[Which];
		B->Material = Material;
		B->FrameBufferBlending = 2;
		B->BlendFlags |= UFinalBlend::bTwoSided;
		B->BlendFlags &= ~(UFinalBlend::bWriteDepth | UFinalBlend::bAlphaTest | UFinalBlend::bTestDepth);
		if (DepthTest)
			B->BlendFlags |= UFinalBlend::bTestDepth;
		return B;
	}

	UMaterial* TextureOrWhite(UTexture* Texture)
	{
		// With plain white the quad shows just its vertex colour.
		return Texture ? (UMaterial*)Texture : (UMaterial*)Shared().White;
	}

	// The trace bounds: the highest top and lowest bottom of the model's
	// boxes (from -524288 and 524288).
	void TraceBounds(ULevel* Level, FLOAT& Top, FLOAT& Bottom)
	{
		// The limits start inverted so that the first box replaces both. Without a model or boxes
		// they stay inverted, Top below Bottom, and TraceWeatherGround then takes no step and
		// reports no ground.
		Top = -TraceBound;
		Bottom = TraceBound;
		UModel* Model = Level ? Level->Model : nullptr;
		if (!Model)
			return;
		for (INT i = 0; i < Model->BoundList.Num; i++)
		{
			const FBox& Box = Model->BoundList[i];
			if (Box.Max.Z > Top)
				Top = Box.Max.Z;
			if (Box.Min.Z < Bottom)
				Bottom = Box.Min.Z;
		}
	}

	// A point in the disc of Radius around (Centre.X, Centre.Y), by
	// rejection; height 0.
	FVector DiscPoint(const FVector& Centre, FLOAT Radius)
	{
		for (INT Try = 0; Try < DiscTries; Try++)
		{
			const FLOAT DX = (RandomFloat() * 2.f - 1.f) * Radius;
			const FLOAT DY = (RandomFloat() * 2.f - 1.f) * Radius;
			// Picks are uniform over the square and those outside the circle are thrown away,
			// which keeps the density even across the disc instead of crowding its centre.
			if (DX * DX + DY * DY <= DiscSlack * Radius * Radius)
				return FVector(Centre.X + DX, Centre.Y + DY, 0.f);
		}
		return FVector(Centre.X, Centre.Y, 0.f);
	}

	FLOAT HorizontalDistanceSquared(const FVector& A, const FVector& B)
	{
		const FLOAT DX = A.X - B.X, DY = A.Y - B.Y;
		return DX * DX + DY * DY;
	}

	FLOAT Between(FLOAT Low, FLOAT High)
	{
		return Low + RandomFloat() * (High - Low);
	}

	// The viewing direction of the node's world-to-camera matrix in world
	// space, unit length.
	FVector ViewForward(const FLevelSceneNode* Node)
	{
		const FMatrix& M = Node->WorldToCamera;
		// The third column yields camera depth, so its three entries form the world direction in
		// which depth grows.
		FVector F(M.M[0][2], M.M[1][2], M.M[2][2]);
		const FLOAT Size = F.Size();
		return Size > 0.f ? F / Size : F;
	}

	FVector Flattened(const FVector& V)
	{
		FVector F(V.X, V.Y, 0.f);
		const FLOAT Size2 = F.SizeSquared();
		// The limit applies to the squared length, so a horizontal part shorter than about 0.0003,
		// as when looking straight up or down, is not divided.
		return Size2 < 1e-7f ? FVector() : F / std::sqrt(Size2);
	}

	FVector Normalised(const FVector& V)
	{
		const FLOAT Size2 = V.SizeSquared();
		return Size2 > 0.f ? V / std::sqrt(Size2) : V;
	}

	// The movement since the last frame: its length (0 when the weather
	// was seeded again for a jump past Radius) and direction, and the yaw
	// of that direction (or of the view's when standing still) from +Y.
	struct FMovement
	{
		FLOAT Length;
		// Radians from -Pi to Pi, positive towards +X.
		FLOAT Yaw;
	};
	template<class TReseed> FMovement MeasureMovement(const FVector& Now, const FVector& Last, FLOAT Radius, const FVector& Forward, TReseed Reseed)
	{
		const FVector M = Now - Last;
		FVector Direction;
		FLOAT Length = 0.f;
		if (M.X != 0.f || M.Y != 0.f || M.Z != 0.f)
		{
			Length = M.Size();
			Direction = M / Length;
			if (Length > Radius)
			{
				// Replaces the particles around the new position. Length then becomes 0 so that
				// AheadPoint does not scatter particles over the distance of the jump.
				Reseed();
				Length = 0.f;
			}
		}
		else
			Direction = Flattened(Forward);
		// acos cannot tell left from right, so the sign comes from X: (1, 0, 0) gives Pi/2 and
		// (-1, 0, 0) gives -Pi/2. AheadPoint turns this back into a direction with sine for X and
		// cosine for Y.
		FLOAT Yaw = AngleBetween(Direction, FVector(0.f, 1.f, 0.f));
		if (Direction.X < 0.f)
			Yaw = -Yaw;
		return FMovement{Length, Yaw};
	}

	// Where a particle that left the disc comes back: ahead of the
	// movement within half a turn of it, Radius less a random part of the
	// movement's length from (Centre.X, Centre.Y); height 0.
	FVector AheadPoint(const FVector& Centre, const FMovement& Move, FLOAT Radius)
	{
		const FLOAT Angle = Move.Yaw + RandomFloat() * Pi - Pi / 2.f;
		// Moving by Length uncovers a rim of at most that depth, and only the rim needs filling:
		// Radius 1000 and Length 20 give distances from 980 to 1000. MeasureMovement keeps Length
		// within Radius, so the distance does not go negative.
		const FLOAT Distance = Radius - RandomFloat() * Move.Length;
		return FVector(Centre.X + Distance * std::sin(Angle), Centre.Y + Distance * std::cos(Angle), 0.f);
	}

	void FillQuad(FWeatherVertex* V, const FVector Corners[4], const FColor& Colour)
	{
		// Matches the corner order of QuadCorners. Both callers pass an Up vector that points down
		// the screen, so V = 0 lands on the upper edge.
		static const FLOAT UV[4][2] = {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
		for (INT i = 0; i < 4; i++)
		{
			V[i].X = Corners[i].X;
			V[i].Y = Corners[i].Y;
			V[i].Z = Corners[i].Z;
			V[i].W = 1.f;
			V[i].Colour[0] = Colour.R;
			V[i].Colour[1] = Colour.G;
			V[i].Colour[2] = Colour.B;
			V[i].Colour[3] = Colour.A;
			V[i].U = UV[i][0];
			V[i].V = UV[i][1];
		}
	}

	// Corners Centre ± Side/2 ± Up/2 in order around the quad.
	void QuadCorners(const FVector& Centre, const FVector& Side, const FVector& Up, FVector Out[4])
	{
		const FVector S = Side * 0.5f, U = Up * 0.5f;
		Out[0] = Centre - S - U;
		Out[1] = Centre + S - U;
		Out[2] = Centre + S + U;
		Out[3] = Centre - S + U;
	}

	void BeginWeatherDraw(FRenderInterface* RI, UMaterial* Blend)
	{
		// Corners are already in world space, and the fans are drawn without indices. This state
		// is set once before the loop; only the vertices change between quads.
		RI->SetTransform(TT_World, IdentityMatrix);
		RI->SetMaterial(Blend);
		RI->SetIndexBuffer(nullptr, 0);
	}

	ALevelInfo* InfoOf(FLevelSceneNode* Node)
	{
		return Node && Node->Level ? Node->Level->GetLevelInfo() : nullptr;
	}

	FRenderInterface* InterfaceOf(FLevelSceneNode* Node)
	{
		// Needs a node that is not null, unlike InfoOf; DrawLevelWeather returns early for a null
		// node.
		return ClientLink->GetViewportRenderInterface(Node->Viewport);
	}

	// Info and RI are not null once BeginWeatherFrame has returned true; after false the frame
	// must not be used.
	struct FWeatherFrame
	{
		ALevelInfo* Info;
		FRenderInterface* RI;
		FLOAT Time;
		FLOAT DeltaTime;
	};

	// The start of a weather frame, the same for streaks and flakes: the
	// level info and render interface (false without either), seeding
	// again when Stale says the particles no longer fit the level or
	// when never seeded, with View as this frame's view position, and
	// the time since the last frame.
	template<class TWeather, class TStale>
	bool BeginWeatherFrame(TWeather& W, FLevelSceneNode* Node, const FVector& View, TStale Stale, FWeatherFrame& Frame)
	{
		Frame.Info = InfoOf(Node);
		Frame.RI = InterfaceOf(Node);
		if (!Frame.Info || !Frame.RI)
			return false;
		if (Stale(Frame.Info))
			W.Seeded = 0;
		// Must be set before Seed, because placing particles reads the view height from it.
		W.ViewPosition = View;
		if (!W.Seeded)
		{
			W.Seed(Node, Frame.Info);
			W.Seeded = 1;
		}
		Frame.Time = Frame.Info->TimeSeconds;
		// Taken after seeding: the streaks' Reset sets LastTime to the current time, so their
		// first step after it is zero.
		Frame.DeltaTime = Frame.Time - W.LastTime;
		W.LastTime = Frame.Time;
		return true;
	}
} // namespace

FLOAT AngleBetween(const FVector& A, const FVector& B)
{
	FLOAT Dot = A | B;
	// Rounding can push the dot product of two unit vectors just past 1, for which acos gives no
	// number; 1.0000001 becomes 1 and the angle 0. Both inputs are expected to have unit length.
	Dot = Dot < -1.f ? -1.f : (Dot > 1.f ? 1.f : Dot);
	return std::acos(Dot);
}

FLOAT DistanceSquared(const FVector& A, const FVector& B)
{
	return (A - B).SizeSquared();
}

bool TraceWeatherGround(ULevel* Level, FLOAT X, FLOAT Y, FLOAT& Height, FLOAT Top, FLOAT Bottom)
{
	// Walks down the column from 100 above Top until something other than the level info actor is
	// hit. Height stays at Bottom when nothing is found, so callers must go by the return value.
	Height = Bottom;
	if (!Level)
		return false;
	AActor* World = Level->GetLevelInfo();
	FMemStack& Mem = GetScratchMem();
	// Hits are allocated from the scratch stack and released together by Pop, so a hit may not be
	// read after that.
	FMemMark Mark(Mem);
	FVector Start(X, Y, Top + 100.f);
	const FVector End(X, Y, Bottom);
	bool Found = false;
	// Through the level's own geometry 0.5 at a time; never past the end.
	for (INT Step = 0; Step < GroundSteps && Start.Z > End.Z; Step++)
	{
		FCheckResult* Hit = Level->LineCheckAllHits(Mem, End, Start, FVector(0.f, 0.f, 0.f), World, WeatherTraceFlags, nullptr);
		if (!Hit || !Hit->Actor)
			break;
		if (Hit->Actor != World)
		{
			Height = Hit->Location.Z;
			Found = true;
			break;
		}
		// Restarting a little lower keeps the same surface from being hit again and makes every
		// step advance: a hit at 128 continues from 127.5.
		Start = FVector(X, Y, Hit->Location.Z - 0.5f);
	}
	Mark.Pop();
	return Found;
}

FWeatherQuadStream::FWeatherQuadStream()
	: CacheId(MakeRenderResourceCacheId(RRK_CanvasBatcher))
{}

INT FWeatherQuadStream::GetComponents(FVertexComponent* Out)
{
	// Returns the number of entries written; Out needs room for three. They have to agree with the
	// layout of FWeatherVertex that FillQuad fills.
	Out[0] = FVertexComponent{4, 1};
	Out[1] = FVertexComponent{1, 3};
	Out[2] = FVertexComponent{3, 5};
	return 3;
}

void FWeatherQuadStream::GetStreamData(void* Dest)
{
	// Copies the whole array whatever was changed in it, so Dest must have room for all of
	// Vertices.
	memcpy(Dest, Vertices, sizeof(Vertices));
}

// ---------------------------------------------------------------------------
// Streaks.

FStreakWeather::FStreakWeather(UObject* InViewport)
	: Viewport(InViewport)
{}

void FStreakWeather::Reset(ALevelInfo* Info)
{
	Streaks.Empty();
	Streaks.AddZeroed(StreakCount);
	// Draw takes a DrawCount that differs from StreakCount as a sign to seed again, so this also
	// marks the seeding as current.
	DrawCount = StreakCount;
	DrawCountFloat = (FLOAT)StreakCount;
	LastTime = Info->TimeSeconds;
	Drops.Empty();
	Drops.AddZeroed(DropCount);
}

// Gives the streak a new column. Without a hit the ground is measured down from the respawn
// height: a viewer at 100 and a depth of 2000 give 800 - 2000 = -1200.
void FStreakWeather::Place(FWeatherStreak& S, FLOAT X, FLOAT Y, ULevel* Level, ALevelInfo* Info)
{
	const FLOAT Height = ViewPosition.Z + RespawnHeight;
	FLOAT Hit = 0.f;
	S.Ground = TraceWeatherGround(Level, X, Y, Hit, TraceTop, TraceBottom) ? Hit + 0.02f : Height - Info->StreakGroundDepth;
	const FLOAT Top = ViewPosition.Z + Info->StreakSpawnHeight;
	S.Position = FVector(X, Y, Height);
	// Ground at or above the spawn height, such as a high roof over the column, leaves no room to
	// fall, so the streak stays hidden there.
	S.Active = Top > S.Ground;
	if (S.Active)
		S.Position.Z = Between(S.Ground, Top);
}

// Reset has to create the array and TraceBounds has to set the trace limits before Place can run.
void FStreakWeather::Seed(FLevelSceneNode* Node, ALevelInfo* Info)
{
	Reset(Info);
	TraceBounds(Node->Level, TraceTop, TraceBottom);
	ViewPosition = Node->ViewOrigin;
	for (FWeatherStreak& S : Streaks)
	{
		const FVector P = DiscPoint(ViewPosition, Info->StreakRadius);
		Place(S, P.X, P.Y, Node->Level, Info);
	}
}

// Moves and recycles all streaks first, then draws the visible ones, then handles the screen drops
// so that they lie over the streaks.
void FStreakWeather::Draw(const FVector& ViewLocation, FLevelSceneNode* Node)
{
	(void)ViewLocation;
	// The frame's camera location: the player node's view origin.
	FWeatherFrame Frame;
	auto Stale = [this](ALevelInfo*) { return DrawCount != StreakCount; };
	if (!BeginWeatherFrame(*this, Node, Node->ViewOrigin, Stale, Frame))
		return;
	ALevelInfo* Info = Frame.Info;
	FRenderInterface* RI = Frame.RI;
	const FLOAT Time = Frame.Time;
	const FLOAT DeltaTime = Frame.DeltaTime;

	const FLOAT Radius = Info->StreakRadius;
	const FVector Forward = ViewForward(Node);
	const FMovement Move = MeasureMovement(ViewPosition, LastViewPosition, Radius, Forward, [&] { Seed(Node, Info); });
	const FVector Fall = FVector(0.f, 0.f, -Info->StreakFallSpeed) * DeltaTime;
	const FLOAT Top = ViewPosition.Z + Info->StreakSpawnHeight;
	for (FWeatherStreak& S : Streaks)
	{
		// Set anew in each update and consumed by the drawing loop below.
		S.Visible = 0;
		S.Position = S.Position + Fall;
		if (HorizontalDistanceSquared(S.Position, ViewPosition) <= DiscSlack * Radius * Radius)
		{
			if (S.Position.Z <= S.Ground)
			{
				// Uses the current view height, so a streak hidden earlier can return once the
				// viewer has climbed, and an active one can go out. The column is unchanged, so no
				// new trace is needed.
				S.Active = Top > S.Ground;
				if (S.Active)
					S.Position.Z = Between(S.Ground, Top);
			}
		}
		else
		{
			const FVector P = AheadPoint(ViewPosition, Move, Radius);
			Place(S, P.X, P.Y, Node->Level, Info);
		}
		// Only rejects what lies behind the camera plane; the sides of the view are not tested.
		S.Visible = S.Active && ((S.Position - Node->ViewOrigin) | Forward) >= FrontLimit;
	}

	BeginWeatherDraw(RI, WeatherBlend(WB_Streaks, TextureOrWhite(Info->StreakTexture), true));
	FWeatherQuadStream* Stream = Shared().StreakStream;
	const FVector Down(0.f, 0.f, -1.f);
	for (FWeatherStreak& S : Streaks)
	{
		if (!S.Visible)
			continue;
		S.Visible = 0;
		// Position is the lower end, so the tip meets the ground: Position.Z 50 and height 40 span
		// 50 to 90.
		const FVector Centre = S.Position + FVector(0.f, 0.f, Info->StreakHeight / 2.f);
		const FVector V = Centre - Node->ViewOrigin;
		if (V.SizeSquared() < NearLimit)
			continue;
		FVector Corners[4];
		// The quad turns about the vertical axis only, so streaks stay upright while facing the
		// camera. Looking straight along the axis makes the cross product zero, and Normalised
		// returns it undivided, giving a quad without width.
		QuadCorners(Centre, Normalised(V ^ Down) * Info->StreakWidth, Down * Info->StreakHeight, Corners);
		FillQuad(Stream->Vertices, Corners, Info->StreakColor);
		// The stream holds a single quad, so it has to be submitted and drawn before the next
		// FillQuad overwrites it.
		const INT Base = RI->SetStreamVertices(Stream);
		RI->DrawPrimitive(TriangleFan, Base, 2, -1, -1);
	}

	LastViewPosition = ViewPosition;
	// Done before a new drop is made, so one that starts in this frame survives the clearing.
	if (Info->WeatherFlags & ALevelInfo::bClearScreenDrops)
		for (FWeatherDrop& D : Drops)
			D.Active = 0;

	// A new drop while the sky is open above the viewer; none from an
	// atlas without cells.
	INT Width = 0, Height = 0;
	ClientLink->GetViewportSize(Viewport, Width, Height);
	// Widened before multiplying so that large column and row counts do not overflow. It must be
	// positive to serve as a divisor below.
	const SQWORD Cells = (SQWORD)Info->DropColumns * Info->DropRows;
	// The chance is per frame and grows as the view tilts up: with a DropRate of 1 it is 1/4
	// looking level, 1/2 looking straight up and 0 looking straight down.
	if (DeltaTime > 0.f && Cells > 0 && Width > 0 && Height > 0 && RandomFloat() * 4.f < Info->DropRate * (Forward.Z + 1.f))
	{
		FLOAT Ground = 0.f;
		// The trace comes from above, so it finds the topmost surface of the viewer's column; at
		// or above the eye it counts as a roof.
		const bool Roof = TraceWeatherGround(Node->Level, Node->ViewOrigin.X, Node->ViewOrigin.Y, Ground, TraceTop, TraceBottom) &&
			Ground >= Node->ViewOrigin.Z;
		if (!Roof)
			for (FWeatherDrop& D : Drops)
			{
				// Takes the first free slot and stops, so at most one drop starts per frame, and
				// none while all slots are in use.
				if (D.Active)
					continue;
				D.Active = 1;
				D.SpawnTime = Time;
				D.Lifetime = Info->DropLifetime;
				D.X = RandomInt() % Width;
				D.Y = RandomInt() % Height;
				D.Cell = (INT)(RandomInt() % Cells);
				break;
			}
	}
	for (FWeatherDrop& D : Drops)
		if (D.Active && D.Lifetime < Time - D.SpawnTime)
			D.Active = 0;
	DrawDrops(Node, Info);
}

void FStreakWeather::DrawDrops(FLevelSceneNode* Node, ALevelInfo* Info)
{
	auto* Canvas = (UCanvas*)ClientLink->GetViewportCanvas(Node->Viewport);
	UTexture* Atlas = Info->DropTexture;
	const INT Columns = Info->DropColumns, Rows = Info->DropRows;
	if (!Atlas || !Canvas || !Canvas->Batcher || Columns <= 0 || Rows <= 0)
		return;
	// Whole pixels only; a remainder at the right or bottom of the atlas is not used, as 256 / 3
	// gives cells of 85.
	const INT CellWidth = Atlas->USize / Columns, CellHeight = Atlas->VSize / Rows;
	// No depth test, since the drops lie on the screen and not in the world.
	UFinalBlend* Blend = WeatherBlend(WB_Drops, Atlas, false);
	const FLOAT Time = Info->TimeSeconds;
	for (const FWeatherDrop& D : Drops)
	{
		if (!D.Active)
			continue;
		// Falls linearly from 1 to 0 over the lifetime: 0.5 seconds into 2 leaves 0.75, which
		// turns a DropAlpha of 200 into 150.
		FLOAT Fade = D.Lifetime > 0.f ? 1.f - (Time - D.SpawnTime) / D.Lifetime : 0.f;
		// Written as a negated comparison so that a value that is not a number also becomes 0.
		if (!(Fade > 0.f))
			Fade = 0.f;
		const DWORD Alpha = (DWORD)FloatToIntTruncate(Fade * (FLOAT)Info->DropAlpha) & 0xFF;
		const DWORD Colour = Info->DropColor.R | (DWORD)Info->DropColor.G << 8 | (DWORD)Info->DropColor.B << 16 | Alpha << 24;
		// Cells are numbered row by row: with 4 columns of 64 pixels, cell 6 is column 2 of row 1,
		// so U is 128.
		const INT U = CellWidth * (D.Cell % Columns), V = CellHeight * (D.Cell / Columns);
		const INT HalfW = CellWidth * Info->DropScaleX / 2, HalfH = CellHeight * Info->DropScaleY / 2;
		Canvas->Batcher->DrawTile(Blend, Colour, 0, (FLOAT)(D.X - HalfW), (FLOAT)(D.Y - HalfH), (FLOAT)(D.X + HalfW), (FLOAT)(D.Y + HalfH), (FLOAT)U,
			(FLOAT)V, (FLOAT)(U + CellWidth), (FLOAT)(V + CellHeight));
	}
	// Sends the tiles out while the shared blend still holds the settings made above.
	Canvas->Batcher->Flush();
}

// ---------------------------------------------------------------------------
// Flakes.

FFlakeWeather::FFlakeWeather(UObject* InViewport)
	: Viewport(InViewport)
{
	DriftTable.AddZeroed(DriftCount);
	for (FVector& D : DriftTable)
	{
		// Z lies between -20 and -10, so every drift leads downwards, at most about 49 degrees off
		// vertical. Scaled to unit length, it leaves the speed entirely to FallSpeed.
		D = FVector(RandomFloat() * 16.f - 8.f, RandomFloat() * 16.f - 8.f, RandomFloat() * 10.f - 20.f);
		const FLOAT Size2 = D.SizeSquared();
		if (Size2 >= 1e-7f)
			D = D / std::sqrt(Size2);
	}
}

void FFlakeWeather::Reset(ALevelInfo* Info)
{
	Flakes.Empty();
	DrawCount = 0;
	// A count from the level that the heap cannot hold draws no flakes.
	const INT Count = Info->FlakeCount > 0 ? Info->FlakeCount : 0;
	// Records the requested count even when it is refused below; otherwise Draw would see a
	// mismatch and seed again every frame.
	SeededCount = Count;
	const QWORD Bytes = (QWORD)Count * sizeof(FWeatherFlake);
	// A trial allocation, freed again before the array grows. The product is 64 bits wide and
	// capped, so the cast to DWORD cannot cut it short.
	void* Probe = Count && Bytes <= 0x7FFFFFFFu ? GlobalAllocator->Malloc((DWORD)Bytes, "Flakes") : nullptr;
	if (Count && !Probe)
	{
		// Logged once for a given count, since a jump of the viewer can bring the same refusal
		// again.
		if (RefusedCount != Count)
			GlobalWarn->Logf("Level weather: %d flakes do not fit in memory; none are drawn", Count);
		RefusedCount = Count;
	}
	else if (Probe)
	{
		GlobalAllocator->Free(Probe);
		Flakes.AddZeroed(Count);
		DrawCount = Count;
	}
	DrawCountFloat = (FLOAT)DrawCount;
}

void FFlakeWeather::Place(FWeatherFlake& F, FLOAT X, FLOAT Y, FLOAT Height, ULevel* Level, ALevelInfo* Info)
{
	// Remembers the traced column. Drift carries Position sideways, but Ground is valid for this
	// point, and the disc test uses it too.
	F.GroundPoint = FVector(X, Y, 0.f);
	F.Position = FVector(X, Y, Height);
	// Chosen before the trace because Ground adds it, holding the flake's centre one Size above
	// the surface.
	F.Size = Between(Info->FlakeMinSize, Info->FlakeMaxSize);
	FLOAT Hit = 0.f;
	F.Ground = TraceWeatherGround(Level, X, Y, Hit, TraceTop, TraceBottom) ? Hit + F.Size : Height - Info->FlakeGroundDepth;
	const FLOAT Top = ViewPosition.Z + Info->FlakeSpawnHeight;
	F.Active = Top > F.Ground;
	if (F.Active)
		F.Position.Z = Between(F.Ground, Top);
	F.FallSpeed = Between(Info->FlakeMinSpeed, Info->FlakeMaxSpeed);
}

void FFlakeWeather::Seed(FLevelSceneNode* Node, ALevelInfo* Info)
{
	Reset(Info);
	TraceBounds(Node->Level, TraceTop, TraceBottom);
	const FVector Flat(ViewPosition.X, ViewPosition.Y, 0.f);
	for (FWeatherFlake& F : Flakes)
	{
		const FVector P = DiscPoint(Flat, Info->FlakeRadius);
		Place(F, P.X, P.Y, ViewPosition.Z + Info->FlakeSpawnHeight, Node->Level, Info);
		// Place leaves Drift alone, so the zeroed flakes need a direction here or they would hang
		// still until the next drift change.
		F.Drift = FVector(0.f, 0.f, -1.f);
	}
}

void FFlakeWeather::Draw(const FVector& ViewLocation, FLevelSceneNode* Node)
{
	FWeatherFrame Frame;
	// Compares the count clamped as in Reset, so that a negative FlakeCount matches a stored 0.
	auto Stale = [this](ALevelInfo* Info) { return (Info->FlakeCount > 0 ? Info->FlakeCount : 0) != SeededCount; };
	if (!BeginWeatherFrame(*this, Node, ViewLocation, Stale, Frame))
		return;
	ALevelInfo* Info = Frame.Info;
	FRenderInterface* RI = Frame.RI;
	const FLOAT Time = Frame.Time;
	const FLOAT DeltaTime = Frame.DeltaTime;
	const FVector Flat(ViewLocation.X, ViewLocation.Y, 0.f);

	const FLOAT Radius = Info->FlakeRadius;
	const FVector Forward = ViewForward(Node);
	// Height is left out, so a long vertical fall or climb does not seed the flakes again.
	const FMovement Move = MeasureMovement(Flat, LastViewPosition, Radius, Forward, [&] { Seed(Node, Info); });
	LastViewPosition = Flat;

	// The threshold is drawn anew each frame between 0.1 and 0.4 seconds, which makes the changes
	// irregular. All flakes turn at the same moment, each to its own table entry.
	if (Time - LastDriftTime > 0.1f + RandomFloat() * 0.3f)
	{
		LastDriftTime = Time;
		for (FWeatherFlake& F : Flakes)
			F.Drift = DriftTable[RandomInt() % DriftCount];
	}

	BeginWeatherDraw(RI, WeatherBlend(WB_Flakes, TextureOrWhite(Info->FlakeTexture), true));
	FWeatherQuadStream Stream;
	const FLOAT Top = ViewPosition.Z + Info->FlakeSpawnHeight;
	const FVector Down(0.f, 0.f, -1.f);
	for (INT i = 0; i < Flakes.Num; i++)
	{
		FWeatherFlake& F = Flakes[i];
		// Drift has unit length, so this moves FallSpeed units per second along it.
		F.Position = F.Position + F.Drift * (F.FallSpeed * DeltaTime);
		if (HorizontalDistanceSquared(F.GroundPoint, Flat) <= DiscSlack * Radius * Radius)
		{
			if (F.Position.Z <= F.Ground)
			{
				// A landed flake starts over in the same column with new looks and falls straight
				// down until the next drift change. Ground keeps the offset of the earlier size.
				F.FallSpeed = Between(Info->FlakeMinSpeed, Info->FlakeMaxSpeed);
				F.Size = Between(Info->FlakeMinSize, Info->FlakeMaxSize);
				F.Drift = Down;
				F.Active = Top > F.Ground;
				if (F.Active)
					F.Position.Z = Between(F.Ground, Top);
			}
		}
		else
		{
			const FVector P = AheadPoint(Flat, Move, Radius);
			Place(F, P.X, P.Y, ViewPosition.Z + RespawnHeight, Node->Level, Info);
		}
		// Taken after recycling, so a flake placed in this frame is tested and drawn at its new
		// position.
		const FVector V = F.Position - Node->ViewOrigin;
		if (!F.Active || i >= DrawCount || (V | Forward) < FrontLimit || V.SizeSquared() < NearLimit)
			continue;
		const FVector D = Normalised(V);
		// Not scaled back to unit length, so Side and Up both shrink with the sine of the angle
		// between the line of sight and the vertical: at 30 degrees the flake is drawn at half
		// size, and directly overhead it vanishes.
		const FVector Side = D ^ Down;
		const FVector Up = Side ^ D;
		FVector Corners[4];
		QuadCorners(F.Position, Side * F.Size, Up * F.Size, Corners);
		FillQuad(Stream.Vertices, Corners, Info->FlakeColor);
		const INT Base = RI->SetDynamicStream(&Stream);
		RI->DrawPrimitive(TriangleFan, Base, 2, -1, -1);
	}
}

// ---------------------------------------------------------------------------

void DrawLevelWeather(FLevelSceneNode* Node)
{
	ALevelInfo* Info = InfoOf(Node);
	if (!Info)
		return;
	FViewportDrawState** Slots = ClientLink->GetViewportDrawStates(Node->Viewport);
	if (Slots && Info->WeatherKind == 1)
	{
		// State is made on first use and stays in its slot when the kind changes. Each slot holds
		// one type only, which the static_cast below relies on.
		if (!Slots[WEATHER_STREAK_SLOT])
			Slots[WEATHER_STREAK_SLOT] = new (EC_EngineNew) FStreakWeather(Node->Viewport);
		// Without a view actor nothing moves or is drawn in this frame.
		if (Node->ViewActor)
			static_cast<FStreakWeather*>(Slots[WEATHER_STREAK_SLOT])->Draw(Node->ViewActor->Location, Node);
	}
	else if (Slots && Info->WeatherKind == 2)
	{
		if (!Slots[WEATHER_FLAKE_SLOT])
			Slots[WEATHER_FLAKE_SLOT] = new (EC_EngineNew) FFlakeWeather(Node->Viewport);
		if (Node->ViewActor)
			static_cast<FFlakeWeather*>(Slots[WEATHER_FLAKE_SLOT])->Draw(Node->ViewActor->Location, Node);
	}
	// The request is spent by this call even when no streaks were drawn; it has to follow Draw,
	// which reads the flag.
	Info->WeatherFlags &= ~ALevelInfo::bClearScreenDrops;
}
