#include "tests/support/FuzzCorpus.h"

#include <algorithm>
#include <fstream>
#include <iterator>

// The build gives the corpus root of the source tree.
#ifndef QOR_FUZZ_CORPUS_DIR
#error "QOR_FUZZ_CORPUS_DIR must name tests/fuzz/corpus of the source tree"
#endif

std::filesystem::path FuzzCorpusFolder(const std::string& Seed)
{
	return std::filesystem::path(QOR_FUZZ_CORPUS_DIR) / Seed;
}

std::vector<FCorpusInput> ReadFuzzCorpus(const std::string& Seed)
{
	namespace fs = std::filesystem;
	std::vector<FCorpusInput> Inputs;
	std::error_code Ec;
	const fs::path Folder = FuzzCorpusFolder(Seed);
	if (!fs::is_directory(Folder, Ec))
		return Inputs;
	for (const fs::directory_entry& Entry : fs::directory_iterator(Folder, Ec))
	{
		if (!Entry.is_regular_file(Ec))
			continue;
		std::ifstream In(Entry.path(), std::ios::binary);
		FCorpusInput Input;
		Input.Name = Entry.path().filename().string();
		Input.Bytes.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
		Inputs.push_back(std::move(Input));
	}
	std::sort(Inputs.begin(), Inputs.end(), [](const FCorpusInput& A, const FCorpusInput& B) { return A.Name < B.Name; });
	return Inputs;
}
