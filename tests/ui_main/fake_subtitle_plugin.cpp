// A stand-in for the subtitle-download library. It writes what it was handed to <folder>/plugin-call.txt
// and answers with the contents of <folder>/plugin-answer.txt (nothing when that file is missing).
#include "ui/main/subtitle_plugin_abi.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

extern "C" __attribute__((visibility("default"))) void ShowSubTitles(VantrelSubTitleDLL* request) {
    if (!request || request->version != VANTREL_SUBTITLE_PLUGIN_VERSION ||
        request->size < sizeof(VantrelSubTitleDLL))
        return;
    const std::string folder = request->folder ? request->folder : "";
    {
        std::ofstream call(folder + "/plugin-call.txt");
        call << "application=" << request->application << '\n';
        call << "caption=" << request->caption << '\n';
        call << "handle=" << (request->appHandle != 0 ? "set" : "none") << '\n';
        call << "colours=";
        for (int i = 0; i < VANTREL_SUBTITLE_PLUGIN_COLOURS; ++i)
            call << (i ? "," : "") << request->colours[i];
        call << '\n';
        call << "folder=" << folder << '\n';
    }
    std::ifstream answer(folder + "/plugin-answer.txt");
    if (!answer)
        return;
    std::stringstream text;
    text << answer.rdbuf();
    const std::string value = text.str();
    char* result = static_cast<char*>(request->allocate(value.size() + 1));
    std::memcpy(result, value.c_str(), value.size() + 1);
    request->result = result;
}
