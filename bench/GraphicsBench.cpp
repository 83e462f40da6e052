// The graphics engine's pixel path against Mesa's off-screen renderer
// (llvmpipe on one thread): a 480 x 272 frame of 20,000 small textured,
// lit, depth-tested triangles, drawn as 200 draws of 100 triangles, each
// with its own world matrix and one of 30 textures of 32 x 32, after a
// colour and depth clear. Both draw the same triangles with the same
// lighting (one directional light and a global ambient) and textures.
// The engine draws into its 16-bit 5650 frame with a 16-bit depth buffer;
// Mesa into an 8888 buffer with a 16-bit depth buffer, without dither.
// The engine's frame is drawn on one pixel thread against Mesa, and on
// four against its own one-thread figure.
#include "bench/BenchRatio.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GeExecutor.h"
#include "platform/graphics/GeRasteriser.h"
#include "platform/graphics/GeWorkers.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/osmesa.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace
{
	constexpr int DRAWS = 200, TRIANGLES = 100, TEXTURES = 30, TEX_SIZE = 32;
	// Where the engine's side keeps its data in graphics memory.
	constexpr uint32_t TEXTURE_AT = EDRAM_BASE + 0x150000;
	constexpr uint32_t VERTEX_AT = EDRAM_BASE + 0x1C0000;
	constexpr uint32_t LIST_AT = EDRAM_BASE + 0x170000;

	struct FBenchVertex
	{
		float U, V;
		float N[3];
		float P[3];
	};

	struct FScene
	{
		std::vector<FBenchVertex> Vertices; // one block of TRIANGLES, drawn DRAWS times
		std::vector<uint32_t> Texels;       // TEXTURES x TEX_SIZE x TEX_SIZE, 0xAABBGGRR
		float World[DRAWS][3];              // each draw's translation
		float Proj[16];
	};

	const FScene& Scene()
	{
		static FScene S = [] {
			FScene S;
			std::mt19937 Rng(77);
			std::uniform_real_distribution<float> Unit(-1.f, 1.f);
			for (int t = 0; t < TRIANGLES; t++)
			{
				const float C[3] = {Unit(Rng) * 0.35f, Unit(Rng) * 0.25f, Unit(Rng) * 0.3f};
				float N[3] = {Unit(Rng) * 0.5f, Unit(Rng) * 0.5f, 1.f};
				const float L = sqrtf(N[0] * N[0] + N[1] * N[1] + N[2] * N[2]);
				for (float& V : N)
					V /= L;
				for (int k = 0; k < 3; k++)
				{
					const float A = (float)k * 2.0944f + Unit(Rng) * 0.3f;
					S.Vertices.push_back({0.5f + 0.5f * cosf(A), 0.5f + 0.5f * sinf(A), {N[0], N[1], N[2]}, {C[0] + 0.09f * cosf(A), C[1] + 0.09f * sinf(A), C[2]}});
				}
			}
			for (int i = 0; i < TEXTURES; i++)
				for (int y = 0; y < TEX_SIZE; y++)
					for (int x = 0; x < TEX_SIZE; x++)
					{
						const uint32_t R = (uint32_t)(x * 8 + i * 7) & 0xFF, G = (uint32_t)(y * 8) & 0xFF, B = ((x ^ y) & 4) ? 0xFFu : (uint32_t)(i * 8);
						S.Texels.push_back(0xFF000000u | R | G << 8 | B << 16);
					}
			// A grid of 20 x 10 blocks filling the view at distance 6.
			for (int d = 0; d < DRAWS; d++)
			{
				S.World[d][0] = -4.2f + 8.4f * ((float)(d % 20) + 0.5f) / 20.f;
				S.World[d][1] = -2.4f + 4.8f * ((float)(d / 20) + 0.5f) / 10.f;
				S.World[d][2] = -6.f + Unit(Rng) * 0.5f;
			}
			const float F = 1.f / tanf(0.5f), Aspect = 480.f / 272.f, Near = 1.f, Far = 20.f;
			const float P[16] = {F / Aspect, 0, 0, 0, 0, F, 0, 0, 0, 0, (Far + Near) / (Near - Far), -1, 0, 0, 2 * Far * Near / (Near - Far), 0};
			memcpy(S.Proj, P, sizeof(P));
			return S;
		}();
		return S;
	}

	// The engine's list: state, a clear, then each draw's world matrix,
	// texture and triangles.
	class FGeListBuilder
	{
	public:
		std::vector<uint32_t> Words;
		void Cmd(uint32_t C, uint32_t A) { Words.push_back(GeWord(C, A)); }
		void Float(uint32_t C, float V) { Cmd(C, GeFloat24(V)); }
		void Pointer(uint32_t C, uint32_t Address)
		{
			Cmd(GE_CMD_BASE, GeBaseArgument(Address));
			Cmd(C, Address & 0xFFFFFF);
		}
		void Matrix(uint32_t Select, uint32_t Data, const float* M, int Count)
		{
			Cmd(Select, 0);
			for (int i = 0; i < Count; i++)
				Float(Data, M[i]);
		}
	};

	uint32_t BuildEngineList()
	{
		const FScene& S = Scene();
		memcpy(PlatformPtr(VERTEX_AT), S.Vertices.data(), S.Vertices.size() * sizeof(FBenchVertex));
		memcpy(PlatformPtr(TEXTURE_AT), S.Texels.data(), S.Texels.size() * 4);
		struct
		{
			uint32_t Abgr;
			int16_t X, Y;
			uint16_t Z, Pad;
		} static const Clear[2] = {{0xFF301010, 0, 0, 0, 0}, {0xFF301010, 480, 272, 0, 0}};
		memcpy(PlatformPtr(VERTEX_AT + 0x10000), Clear, sizeof(Clear));

		FGeListBuilder L;
		L.Cmd(GE_CMD_PSM, 0);
		L.Cmd(GE_CMD_FBP, 0);
		L.Cmd(GE_CMD_FBW, 512);
		L.Cmd(GE_CMD_ZBP, 0x88000);
		L.Cmd(GE_CMD_ZBW, 512);
		L.Cmd(GE_CMD_SCISSOR1, 0);
		L.Cmd(GE_CMD_SCISSOR2, (271 << 10) | 479);
		L.Cmd(GE_CMD_MINZ, 0);
		L.Cmd(GE_CMD_MAXZ, 0xFFFF);
		L.Float(GE_CMD_XSCALE, 240.f);
		L.Float(GE_CMD_YSCALE, -136.f);
		L.Float(GE_CMD_ZSCALE, -32767.5f);
		L.Float(GE_CMD_XPOS, 2048.f);
		L.Float(GE_CMD_YPOS, 2048.f);
		L.Float(GE_CMD_ZPOS, 32767.5f);
		L.Cmd(GE_CMD_OFFSETX, (2048 - 240) << 4);
		L.Cmd(GE_CMD_OFFSETY, (2048 - 136) << 4);
		// The clear.
		L.Cmd(GE_CMD_CLEAR, 0x701);
		L.Cmd(GE_CMD_VTYPE, 0x800000 | (2 << 7) | (7 << 2));
		L.Pointer(GE_CMD_VADDR, VERTEX_AT + 0x10000);
		L.Cmd(GE_CMD_PRIM, (GE_PRIM_SPRITES << 16) | 2);
		L.Cmd(GE_CMD_CLEAR, 0);
		// Camera, light, material, texturing, depth test.
		const float Identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
		L.Matrix(GE_CMD_VMS, GE_CMD_VIEW, Identity, 12);
		L.Matrix(GE_CMD_PMS, GE_CMD_PROJ, S.Proj, 16);
		L.Cmd(GE_CMD_SHADE, 1);
		L.Cmd(GE_CMD_LTE, 1);
		L.Cmd(GE_CMD_LTE0, 1);
		L.Cmd(GE_CMD_LT0, 0);
		L.Float(GE_CMD_LX0, 0.3f);
		L.Float(GE_CMD_LY0, 0.5f);
		L.Float(GE_CMD_LZ0, 1.f);
		L.Cmd(GE_CMD_LDC0, 0xFFFFFF);
		L.Cmd(GE_CMD_LAC0, 0);
		L.Cmd(GE_CMD_ALC, 0x404040);
		L.Cmd(GE_CMD_AMC, 0xFFFFFF);
		L.Cmd(GE_CMD_AMA, 0xFF);
		L.Cmd(GE_CMD_DMC, 0xFFFFFF);
		L.Cmd(GE_CMD_ZTE, 1);
		L.Cmd(GE_CMD_ZTST, 7);
		L.Cmd(GE_CMD_TME, 1);
		L.Cmd(GE_CMD_TPSM, 3);
		L.Cmd(GE_CMD_TMODE, 0);
		L.Cmd(GE_CMD_TFUNC, 0x100);
		L.Cmd(GE_CMD_TFLT, 0);
		L.Cmd(GE_CMD_TSIZE0, 5 | 5 << 8);
		L.Float(GE_CMD_USCALE, 1.f);
		L.Float(GE_CMD_VSCALE, 1.f);
		L.Cmd(GE_CMD_VTYPE, (3 << 7) | (3 << 5) | 3);
		for (int d = 0; d < DRAWS; d++)
		{
			const float World[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, S.World[d][0], S.World[d][1], S.World[d][2]};
			L.Matrix(GE_CMD_WMS, GE_CMD_WORLD, World, 12);
			const uint32_t Texture = TEXTURE_AT + (uint32_t)(d % TEXTURES) * TEX_SIZE * TEX_SIZE * 4;
			L.Cmd(GE_CMD_TBP0, Texture & 0xFFFFFF);
			L.Cmd(GE_CMD_TBW0, ((Texture >> 24) << 16) | TEX_SIZE);
			L.Pointer(GE_CMD_VADDR, VERTEX_AT);
			L.Cmd(GE_CMD_PRIM, (GE_PRIM_TRIANGLES << 16) | (TRIANGLES * 3));
		}
		L.Cmd(GE_CMD_FINISH, 0);
		L.Cmd(GE_CMD_END, 0);
		memcpy(PlatformPtr(LIST_AT), L.Words.data(), L.Words.size() * 4);
		return LIST_AT;
	}

	// The frame on Threads pixel threads, this one counted (it runs the
	// list, as the engine's own thread does).
	void EngineFrame(benchmark::State& State, int Threads)
	{
		const uint32_t List = BuildEngineList();
		SetGeRasteriser(nullptr);
		FGeWorkers::Get().SetThreads(Threads);
		FGeExecutor* E = new FGeExecutor();
		PlatformGeResetExecutor(E);
		for (auto _ : State)
		{
			if (PlatformGeExecute(E, List, 0) != GE_RUN_FINISH)
				State.SkipWithError("the list did not finish");
			benchmark::ClobberMemory();
		}
		State.counters["triangles"] = (double)E->Draws.Triangles;
		delete E;
		FGeWorkers::Get().SetThreads(0);
	}

	void Graphics_EngineFrame(benchmark::State& State)
	{
		EngineFrame(State, 1);
	}

	void Graphics_EngineFrameFourThreads(benchmark::State& State)
	{
		EngineFrame(State, 4);
	}

	void Graphics_MesaFrame(benchmark::State& State)
	{
		// llvmpipe, one rendering thread.
		setenv("GALLIUM_DRIVER", "llvmpipe", 1);
		setenv("LP_NUM_THREADS", "1", 1);
		const int Attribs[] = {OSMESA_FORMAT, OSMESA_RGBA, OSMESA_DEPTH_BITS, 16, OSMESA_STENCIL_BITS, 0, OSMESA_ACCUM_BITS, 0, OSMESA_PROFILE, OSMESA_COMPAT_PROFILE, 0};
		OSMesaContext Context = OSMesaCreateContextAttribs(Attribs, nullptr);
		std::vector<uint32_t> Frame(480 * 272);
		if (!Context || !OSMesaMakeCurrent(Context, Frame.data(), GL_UNSIGNED_BYTE, 480, 272))
		{
			if (Context)
				OSMesaDestroyContext(Context);
			State.SkipWithError("no OSMesa context");
			return;
		}
		const FScene& S = Scene();
		GLuint Names[TEXTURES];
		glGenTextures(TEXTURES, Names);
		for (int i = 0; i < TEXTURES; i++)
		{
			glBindTexture(GL_TEXTURE_2D, Names[i]);
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
			glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, TEX_SIZE, TEX_SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE, &S.Texels[(size_t)i * TEX_SIZE * TEX_SIZE]);
		}
		glViewport(0, 0, 480, 272);
		glMatrixMode(GL_PROJECTION);
		glLoadMatrixf(S.Proj);
		glEnable(GL_DEPTH_TEST);
		glDepthFunc(GL_LEQUAL);
		glDisable(GL_DITHER);
		glEnable(GL_TEXTURE_2D);
		glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
		glShadeModel(GL_SMOOTH);
		glEnable(GL_LIGHTING);
		glEnable(GL_LIGHT0);
		const GLfloat Ambient[4] = {0.25f, 0.25f, 0.25f, 1.f}, White[4] = {1, 1, 1, 1}, Black[4] = {0, 0, 0, 1};
		const GLfloat Towards[4] = {0.3f, 0.5f, 1.f, 0.f};
		glLightModelfv(GL_LIGHT_MODEL_AMBIENT, Ambient);
		glLightfv(GL_LIGHT0, GL_DIFFUSE, White);
		glLightfv(GL_LIGHT0, GL_AMBIENT, Black);
		glLightfv(GL_LIGHT0, GL_SPECULAR, Black);
		glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, White);
		glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, White);
		glEnableClientState(GL_VERTEX_ARRAY);
		glEnableClientState(GL_NORMAL_ARRAY);
		glEnableClientState(GL_TEXTURE_COORD_ARRAY);
		// The triangles in a vertex buffer, as the engine's are in graphics
		// memory.
		GLuint Buffer;
		glGenBuffers(1, &Buffer);
		glBindBuffer(GL_ARRAY_BUFFER, Buffer);
		glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(S.Vertices.size() * sizeof(FBenchVertex)), S.Vertices.data(), GL_STATIC_DRAW);
		glTexCoordPointer(2, GL_FLOAT, sizeof(FBenchVertex), (const void*)offsetof(FBenchVertex, U));
		glNormalPointer(GL_FLOAT, sizeof(FBenchVertex), (const void*)offsetof(FBenchVertex, N));
		glVertexPointer(3, GL_FLOAT, sizeof(FBenchVertex), (const void*)offsetof(FBenchVertex, P));
		glClearColor(0x10 / 255.f, 0x10 / 255.f, 0x30 / 255.f, 1.f);
		glClearDepth(1.0);
		for (auto _ : State)
		{
			glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
			glMatrixMode(GL_MODELVIEW);
			glLoadIdentity();
			glLightfv(GL_LIGHT0, GL_POSITION, Towards);
			for (int d = 0; d < DRAWS; d++)
			{
				glLoadIdentity();
				glTranslatef(S.World[d][0], S.World[d][1], S.World[d][2]);
				glBindTexture(GL_TEXTURE_2D, Names[d % TEXTURES]);
				glDrawArrays(GL_TRIANGLES, 0, TRIANGLES * 3);
			}
			glFinish();
		}
		glDeleteBuffers(1, &Buffer);
		glDeleteTextures(TEXTURES, Names);
		OSMesaDestroyContext(Context);
	}

	BENCHMARK(Graphics_EngineFrame)->Unit(benchmark::kMillisecond);
	BENCHMARK(Graphics_EngineFrameFourThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
	BENCHMARK(Graphics_MesaFrame)->Unit(benchmark::kMillisecond);
	BENCH_RATIO(Graphics_EngineFrame, Graphics_MesaFrame);
	BENCH_RATIO(Graphics_EngineFrameFourThreads, Graphics_EngineFrame);
} // namespace
