#include "HeadlessImGui.h"

#include <cstdint>

namespace host {

namespace {

// The font atlas of every context made here, built once for the process
// and kept for its life: building it is most of what a new context costs,
// and the tests and the fuzzer make one for nearly every case. Contexts
// only read it; a renderer gives it its texture and takes it back.
ImFontAtlas* SharedFontAtlas()
{
    static ImFontAtlas* const atlas = [] {
        ImFontAtlas* built = IM_NEW(ImFontAtlas)();
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        built->GetTexDataAsRGBA32(&pixels, &width, &height);
        return built;
    }();
    return atlas;
}

}  // namespace

ImGuiContext* CreateHeadlessContext(ImVec2 displaySize)
{
    ImGuiContext* context = ImGui::CreateContext(SharedFontAtlas());
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no window layout left behind
    io.DisplaySize = displaySize;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    for (int key = 0; key < ImGuiKey_COUNT; ++key) io.KeyMap[key] = key;
    // A renderer replaces the font texture; frames only need the atlas built.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(1)));
    return context;
}

void AddTypedText(ImGuiIO& io, std::string_view utf8)
{
    constexpr unsigned int kReplacement = 0xFFFD;
    const auto continuation = [&](std::size_t at) {
        return at < utf8.size() && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80;
    };
    std::size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length and the lowest code point that
        // length may carry (shorter forms are not well-formed).
        std::size_t length = 0;
        unsigned int codePoint = 0;
        unsigned int lowest = 0;
        if (lead < 0x80) length = 1, codePoint = lead;
        else if (lead >= 0xC2 && lead <= 0xDF) length = 2, codePoint = lead & 0x1F, lowest = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF) length = 3, codePoint = lead & 0x0F, lowest = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4) length = 4, codePoint = lead & 0x07, lowest = 0x10000;
        bool whole = length > 0;
        for (std::size_t k = 1; whole && k < length; ++k) {
            whole = continuation(i + k);
            if (whole) codePoint = (codePoint << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        whole = whole && codePoint >= lowest && codePoint <= 0x10FFFF && !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
        if (!whole) {
            io.AddInputCharacter(kReplacement);
            ++i;
            continue;
        }
        if (codePoint != 0) io.AddInputCharacter(codePoint);
        i += length;
    }
}

}  // namespace host
