#include "platform/graphics/GeTransform.h"

#include "platform/graphics/GeCommands.h"

#include <cmath>

namespace
{
	float Clamp01(float V)
	{
		return V > 1.f ? 1.f : (V > 0.f ? V : 0.f); // NaN gives 0
	}

	float Dot3(const float* A, const float* B)
	{
		return A[0] * B[0] + A[1] * B[1] + A[2] * B[2];
	}

	void Normalise(float* V)
	{
		const float L = std::sqrt(Dot3(V, V));
		if (L > 0.f)
			V[0] /= L, V[1] /= L, V[2] /= L;
	}

	// Material colours: those the update mask names come from the vertex.
	struct FMaterial
	{
		float Emissive[3], Ambient[4], Diffuse[3], Specular[3];
	};

	void MaterialOf(const FGeState& S, const FGeVertexFormat& F, const FGeVertex& In, FMaterial* M)
	{
		PlatformGeRegColour(S, GE_CMD_EMC, M->Emissive);
		PlatformGeRegColour(S, GE_CMD_AMC, M->Ambient);
		M->Ambient[3] = (float)(S.Regs[GE_CMD_AMA] & 0xFF) / 255.f;
		PlatformGeRegColour(S, GE_CMD_DMC, M->Diffuse);
		PlatformGeRegColour(S, GE_CMD_SMC, M->Specular);
		const uint32_t Mask = F.Colour ? S.Regs[GE_CMD_CMAT] & 7 : 0;
		for (int i = 0; i < 3; i++)
		{
			if (Mask & 1)
				M->Ambient[i] = In.Colour[i];
			if (Mask & 2)
				M->Diffuse[i] = In.Colour[i];
			if (Mask & 4)
				M->Specular[i] = In.Colour[i];
		}
		if (Mask & 1)
			M->Ambient[3] = In.Colour[3];
	}

	void Light(const FGeState& S, const FMaterial& M, const float* Pos, const float* Normal, float* Colour, float* Secondary)
	{
		float Global[3];
		PlatformGeRegColour(S, GE_CMD_ALC, Global);
		float Prim[3], Spec[3] = {0.f, 0.f, 0.f};
		for (int i = 0; i < 3; i++)
			Prim[i] = M.Emissive[i] + M.Ambient[i] * Global[i];
		const float Power = PlatformGeRegFloat(S, GE_CMD_SPOW);
		for (int n = 0; n < 4; n++)
		{
			if (!PlatformGeRegOn(S, GE_CMD_LTE0 + n))
				continue;
			const uint32_t Type = S.Regs[GE_CMD_LT0 + n];
			const uint32_t Kind = (Type >> 8) & 3;
			const uint32_t Parts = Type & 3;
			float L[3];
			for (int a = 0; a < 3; a++)
				L[a] = PlatformGeRegFloat(S, GE_CMD_LX0 + 3 * n + a);
			float Att = 1.f;
			if (Kind != 0)
			{
				for (int a = 0; a < 3; a++)
					L[a] -= Pos[a];
				const float D = std::sqrt(Dot3(L, L));
				const float Den = PlatformGeRegFloat(S, GE_CMD_LKA0 + 3 * n) + PlatformGeRegFloat(S, GE_CMD_LKB0 + 3 * n) * D + PlatformGeRegFloat(S, GE_CMD_LKC0 + 3 * n) * D * D;
				Att = Den > 0.f ? Clamp01(1.f / Den) : 1.f;
			}
			Normalise(L);
			if (Kind >= 2)
			{
				float Dir[3];
				for (int a = 0; a < 3; a++)
					Dir[a] = PlatformGeRegFloat(S, GE_CMD_LDX0 + 3 * n + a);
				Normalise(Dir);
				const float Cos = -Dot3(L, Dir);
				if (Cos >= PlatformGeRegFloat(S, GE_CMD_LKO0 + n) && Cos > 0.f)
					Att *= std::pow(Cos, PlatformGeRegFloat(S, GE_CMD_LKS0 + n));
				else
					Att = 0.f;
			}
			float Ambient[3], Diffuse[3], Specular[3];
			PlatformGeRegColour(S, GE_CMD_LAC0 + 3 * n, Ambient);
			PlatformGeRegColour(S, GE_CMD_LDC0 + 3 * n, Diffuse);
			PlatformGeRegColour(S, GE_CMD_LSC0 + 3 * n, Specular);
			float NdotL = Dot3(Normal, L);
			NdotL = NdotL > 0.f ? NdotL : 0.f;
			if (Parts == 2)
				NdotL = NdotL > 0.f ? std::pow(NdotL, Power) : 0.f;
			float Highlight = 0.f;
			if (Parts == 1 && NdotL > 0.f)
			{
				float H[3] = {L[0], L[1], L[2] + 1.f};
				Normalise(H);
				const float NdotH = Dot3(Normal, H);
				Highlight = NdotH > 0.f ? std::pow(NdotH, Power) : 0.f;
			}
			for (int i = 0; i < 3; i++)
			{
				Prim[i] += Att * (Ambient[i] * M.Ambient[i] + NdotL * Diffuse[i] * M.Diffuse[i]);
				Spec[i] += Att * Highlight * Specular[i] * M.Specular[i];
			}
		}
		const bool Separate = PlatformGeRegOn(S, GE_CMD_LMODE);
		for (int i = 0; i < 3; i++)
		{
			Colour[i] = Clamp01(Separate ? Prim[i] : Prim[i] + Spec[i]);
			Secondary[i] = Separate ? Clamp01(Spec[i]) : 0.f;
		}
		Colour[3] = Clamp01(M.Ambient[3]);
	}

	void TexCoords(const FGeState& S, const FGeVertexFormat& F, const FGeVertex& In, const float* WorldNormal, FGeClipVertex* Out)
	{
		const uint32_t Map = S.Regs[GE_CMD_TMAP];
		Out->Q = 1.f;
		switch (Map & 3)
		{
		case 1:
		{
			float Src[3] = {0.f, 0.f, 0.f};
			switch ((Map >> 8) & 3)
			{
			case 0:
				Src[0] = In.Position[0], Src[1] = In.Position[1], Src[2] = In.Position[2];
				break;
			case 1:
				Src[0] = In.Tex[0], Src[1] = In.Tex[1];
				break;
			case 2:
				Src[0] = In.Normal[0], Src[1] = In.Normal[1], Src[2] = In.Normal[2];
				Normalise(Src);
				break;
			default:
				Src[0] = In.Normal[0], Src[1] = In.Normal[1], Src[2] = In.Normal[2];
				break;
			}
			float T[3];
			PlatformGeMul43(S.TexMatrix, Src, 1.f, T);
			Out->U = T[0], Out->V = T[1], Out->Q = T[2];
			break;
		}
		case 2:
		{
			// Environment map: U and V from the light each field names.
			const uint32_t Sel = S.Regs[GE_CMD_TEXSHADELS];
			const uint32_t Lights[2] = {Sel & 3, (Sel >> 8) & 3};
			float* UV[2] = {&Out->U, &Out->V};
			for (int k = 0; k < 2; k++)
			{
				float L[3];
				for (int a = 0; a < 3; a++)
					L[a] = PlatformGeRegFloat(S, GE_CMD_LX0 + 3 * Lights[k] + a);
				Normalise(L);
				*UV[k] = (Dot3(WorldNormal, L) + 1.f) * 0.5f;
			}
			break;
		}
		default:
			Out->U = In.Tex[0] * PlatformGeRegFloat(S, GE_CMD_USCALE) + PlatformGeRegFloat(S, GE_CMD_UOFFSET);
			Out->V = In.Tex[1] * PlatformGeRegFloat(S, GE_CMD_VSCALE) + PlatformGeRegFloat(S, GE_CMD_VOFFSET);
			break;
		}
		(void)F;
	}
} // namespace

void PlatformGeMul43(const float* M, const float* P, float W, float* Out)
{
	for (int i = 0; i < 3; i++)
		Out[i] = P[0] * M[i] + P[1] * M[3 + i] + P[2] * M[6 + i] + W * M[9 + i];
}

void PlatformGeTransformVertex(const FGeState& S, const FGeVertexFormat& F, const FGeVertex& In, FGeClipVertex* Out)
{
	float Pos[3] = {In.Position[0], In.Position[1], In.Position[2]};
	float Nrm[3] = {In.Normal[0], In.Normal[1], In.Normal[2]};
	if (F.Weight)
	{
		float P[3] = {0.f, 0.f, 0.f}, N[3] = {0.f, 0.f, 0.f};
		for (int b = 0; b < F.WeightCount; b++)
		{
			const float W = In.Weights[b];
			if (W == 0.f)
				continue;
			float BP[3], BN[3];
			PlatformGeMul43(S.Bones + 12 * b, In.Position, 1.f, BP);
			PlatformGeMul43(S.Bones + 12 * b, In.Normal, 0.f, BN);
			for (int a = 0; a < 3; a++)
				P[a] += W * BP[a], N[a] += W * BN[a];
		}
		for (int a = 0; a < 3; a++)
			Pos[a] = P[a], Nrm[a] = N[a];
	}
	if (PlatformGeRegOn(S, GE_CMD_RNORM))
		Nrm[0] = -Nrm[0], Nrm[1] = -Nrm[1], Nrm[2] = -Nrm[2];
	float World[3], WorldNormal[3], View[3];
	PlatformGeMul43(S.World, Pos, 1.f, World);
	PlatformGeMul43(S.World, Nrm, 0.f, WorldNormal);
	Normalise(WorldNormal);
	PlatformGeMul43(S.View, World, 1.f, View);
	for (int i = 0; i < 4; i++)
		Out->Clip[i] = View[0] * S.Proj[i] + View[1] * S.Proj[4 + i] + View[2] * S.Proj[8 + i] + S.Proj[12 + i];

	FMaterial M;
	MaterialOf(S, F, In, &M);
	if (PlatformGeRegOn(S, GE_CMD_LTE))
		Light(S, M, World, WorldNormal, Out->Colour, Out->Secondary);
	else
	{
		for (int i = 0; i < 4; i++)
			Out->Colour[i] = F.Colour ? In.Colour[i] : M.Ambient[i];
		Out->Secondary[0] = Out->Secondary[1] = Out->Secondary[2] = 0.f;
	}
	TexCoords(S, F, In, WorldNormal, Out);
	Out->Fog = Clamp01((PlatformGeRegFloat(S, GE_CMD_FOG1) + View[2]) * PlatformGeRegFloat(S, GE_CMD_FOG2));
}

void PlatformGeThroughVertex(const FGeState& S, const FGeVertexFormat& F, const FGeVertex& In, FGeScreenVertex* Out)
{
	Out->X = In.Position[0];
	Out->Y = In.Position[1];
	Out->Z = In.Position[2];
	const uint32_t Size = S.Regs[GE_CMD_TSIZE0];
	Out->U = In.Tex[0] / (float)(1u << (Size & 0xF));
	Out->V = In.Tex[1] / (float)(1u << ((Size >> 8) & 0xF));
	Out->Q = 1.f;
	if (F.Colour)
	{
		for (int i = 0; i < 4; i++)
			Out->Colour[i] = In.Colour[i];
	}
	else
	{
		PlatformGeRegColour(S, GE_CMD_AMC, Out->Colour);
		Out->Colour[3] = (float)(S.Regs[GE_CMD_AMA] & 0xFF) / 255.f;
	}
	Out->Secondary[0] = Out->Secondary[1] = Out->Secondary[2] = 0.f;
	Out->Fog = 1.f;
	Out->W = 1.f;
}

void PlatformGeViewport(const FGeState& S, const FGeClipVertex& In, FGeScreenVertex* Out)
{
	const float InvW = 1.f / In.Clip[3];
	Out->X = In.Clip[0] * InvW * PlatformGeRegFloat(S, GE_CMD_XSCALE) + PlatformGeRegFloat(S, GE_CMD_XPOS) - (float)(S.Regs[GE_CMD_OFFSETX] & 0xFFFF) / 16.f;
	Out->Y = In.Clip[1] * InvW * PlatformGeRegFloat(S, GE_CMD_YSCALE) + PlatformGeRegFloat(S, GE_CMD_YPOS) - (float)(S.Regs[GE_CMD_OFFSETY] & 0xFFFF) / 16.f;
	float Z = In.Clip[2] * InvW * PlatformGeRegFloat(S, GE_CMD_ZSCALE) + PlatformGeRegFloat(S, GE_CMD_ZPOS);
	if (PlatformGeRegOn(S, GE_CMD_CLE))
		Z = Z > 65535.f ? 65535.f : (Z > 0.f ? Z : 0.f);
	Out->Z = Z;
	Out->U = In.U;
	Out->V = In.V;
	Out->Q = In.Q;
	for (int i = 0; i < 4; i++)
		Out->Colour[i] = In.Colour[i];
	for (int i = 0; i < 3; i++)
		Out->Secondary[i] = In.Secondary[i];
	Out->Fog = In.Fog;
	Out->W = In.Clip[3];
}
