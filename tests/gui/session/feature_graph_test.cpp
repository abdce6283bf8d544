// Features meet only through gui/session and hooks. These tests read the sources: an include from one feature's folder
// into another's is an edge, and the edges still allowed are listed in allowed_edges.txt; the files that still speak
// to the worker in its raw form are listed in raw_seam.txt. Both lists may only shrink: a new edge or a new raw use
// fails, and so does a listed one that has gone, so that the list says what is left.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path features_dir = fs::path(CORVALEN_SOURCE_DIR) / "src/gui/features";
const fs::path session_dir = fs::path(CORVALEN_SOURCE_DIR) / "src/gui/session";
const fs::path lists_dir = STRUCTURE_LISTS;

using Edge = std::pair<std::string, std::string>;
using Graph = std::map<std::string, std::set<std::string>>;

std::string read_file(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The lines of a list, without blanks and "#" comments.
std::vector<std::string> read_list(const fs::path& path) {
    std::vector<std::string> lines;
    std::istringstream in(read_file(path));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    }
    return lines;
}

/// Each source file below `root`, by its path from there.
std::map<std::string, std::string> sources_below(const fs::path& root) {
    std::map<std::string, std::string> sources;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::path path = entry.path();
        if (entry.is_regular_file() && (path.extension() == ".cpp" || path.extension() == ".h"))
            sources.emplace(path.lexically_relative(root).generic_string(), read_file(path));
    }
    return sources;
}

/// Each source file below src/gui/features that lies in a feature's folder, by its path from there.
std::map<std::string, std::string> feature_sources() {
    std::map<std::string, std::string> sources = sources_below(features_dir);
    std::erase_if(sources, [](const auto& source) { return source.first.find('/') == std::string::npos; });
    return sources;
}

/// The folder that a path from the root lies in; `top` for a file in the root itself.
std::string folder_of(std::string_view relative, std::string_view top) {
    const size_t slash = relative.find('/');
    return std::string(slash == std::string_view::npos ? top : relative.substr(0, slash));
}

/// Folder by folder, what the sources include below `include` ("#include \"gui/features/"). A file at the root stands
/// for the folder `top`; with an empty `top`, includes of the root's own files are no edges.
Graph include_graph(const std::map<std::string, std::string>& sources, std::string_view include,
                    std::string_view top = {}) {
    Graph graph;
    for (const auto& [path, text] : sources) {
        const std::string from = folder_of(path, top);
        for (size_t at = text.find(include); at != std::string::npos; at = text.find(include, at + 1)) {
            const size_t begin = at + include.size();
            const size_t end = std::min(text.find('"', begin), text.find('\n', begin));
            const size_t slash = text.find('/', begin);
            const std::string to = slash < end ? text.substr(begin, slash - begin) : std::string(top);
            if (!from.empty() && !to.empty() && to != from)
                graph[from].insert(to);
        }
    }
    return graph;
}

Graph feature_graph() {
    return include_graph(feature_sources(), "#include \"gui/features/");
}

/// The session layer's folders, with "." for the files at its top.
Graph session_graph() {
    return include_graph(sources_below(session_dir), "#include \"gui/session/", ".");
}

/// The folders that lie on a cycle, by Tarjan's strongly connected components.
std::set<std::string> folders_in_cycles(const Graph& graph) {
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> on_stack, in_cycles;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        on_stack.insert(v);
        if (const auto out = graph.find(v); out != graph.end()) {
            for (const std::string& w : out->second) {
                if (!index.contains(w)) {
                    visit(w);
                    low[v] = std::min(low[v], low[w]);
                } else if (on_stack.contains(w)) {
                    low[v] = std::min(low[v], index[w]);
                }
            }
        }
        if (low[v] != index[v])
            return;
        std::vector<std::string> component;
        do {
            component.push_back(stack.back());
            on_stack.erase(stack.back());
            stack.pop_back();
        } while (component.back() != v);
        if (component.size() > 1)
            in_cycles.insert(component.begin(), component.end());
    };
    for (const auto& [v, out] : graph) {
        if (!index.contains(v))
            visit(v);
    }
    return in_cycles;
}

/// What a feature may not do: speak to the worker in its raw form, or reach for the main window's parts.
const std::vector<std::pair<std::string, std::vector<std::string>>> raw_uses = {
    {"worker_msg", {"WorkerMsg"}},
    {"send",
     {"gui_send_cmd", "gui_send_cmd1", "gui_send_cmd_text", "gui_send_cmd_data", "gui_send_cmd_block",
      "gui_send_filled"}},
    {"main_window", {"main_window()"}},
    {"fields", {"event.a", "event.b", "event.rc"}},
};

/// The session layer's own headers, which no feature includes: main_window() is for the session layer alone (a feature
/// takes its parts through on_main_window()), the shell's pieces know each other through parts.h, and only the open
/// chat says which chat is open.
const std::vector<std::string> session_only_headers = {
    "gui/session/shell/main_window_access.h",
    "gui/session/shell/parts.h",
    "gui/session/chats/current_chat.h",
};

bool names(const std::string& text, const std::string& name) {
    const auto is_word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const size_t end = at + name.size();
        const bool starts = at == 0 || !is_word(text[at - 1]);
        const bool ends = end == text.size() || !is_word(name.back()) || !is_word(text[end]);
        if (starts && ends)
            return true;
    }
    return false;
}

} // namespace

TEST(FeatureGraph, NoEdgeBetweenFeaturesBeyondTheAllowedOnes) {
    std::set<Edge> allowed;
    for (const std::string& line : read_list(lists_dir / "allowed_edges.txt")) {
        const size_t arrow = line.find(" -> ");
        ASSERT_NE(arrow, std::string::npos) << "not an edge: " << line;
        allowed.emplace(line.substr(0, arrow), line.substr(arrow + 4));
    }
    std::set<Edge> found;
    for (const auto& [from, targets] : feature_graph()) {
        for (const std::string& to : targets)
            found.emplace(from, to);
    }
    for (const Edge& edge : found) {
        EXPECT_TRUE(allowed.contains(edge)) << "a new include from one feature into another: " << edge.first << " -> "
                                            << edge.second << " (go through gui/session or a hook)";
    }
    for (const Edge& edge : allowed) {
        EXPECT_TRUE(found.contains(edge))
            << edge.first << " -> " << edge.second << " is gone: take it out of allowed_edges.txt";
    }
}

TEST(FeatureGraph, TheCyclesOnlyShrink) {
    // Lower this as the cycles go; at 0 no feature folder lies on a cycle.
    constexpr size_t at_most_in_cycles = 0;
    const std::set<std::string> in_cycles = folders_in_cycles(feature_graph());
    EXPECT_LE(in_cycles.size(), at_most_in_cycles);
    EXPECT_GE(in_cycles.size(), at_most_in_cycles)
        << "fewer feature folders lie on cycles: lower at_most_in_cycles to " << in_cycles.size();
}

TEST(FeatureGraph, TheSessionLayersFoldersAreLayers) {
    // Each folder includes only those below it (docs/architecture.md gives the order); the files at the top are the
    // ground, and include no folder.
    const Graph graph = session_graph();
    EXPECT_TRUE(graph.contains("messages")) << "found no includes between the session layer's folders";
    for (const std::string& folder : folders_in_cycles(graph)) {
        std::string includes;
        for (const std::string& to : graph.at(folder))
            includes += " " + to;
        ADD_FAILURE() << "gui/session/" << folder << " lies on a cycle of folders; it includes" << includes;
    }
    EXPECT_FALSE(graph.contains(".")) << "a file at the top of gui/session includes one of its folders";
}

TEST(FeatureGraph, FeaturesSpeakToTheWorkerOnlyThroughTheSession) {
    std::map<std::string, std::set<std::string>> allowed;
    for (const std::string& line : read_list(lists_dir / "raw_seam.txt")) {
        std::istringstream words(line);
        std::string path, kind;
        words >> path;
        while (words >> kind)
            allowed[path].insert(kind);
    }
    std::map<std::string, std::set<std::string>> found;
    for (const auto& [path, text] : feature_sources()) {
        for (const auto& [kind, spellings] : raw_uses) {
            if (std::ranges::any_of(spellings, [&](const std::string& name) { return names(text, name); }))
                found[path].insert(kind);
        }
    }
    for (const auto& [path, kinds] : found) {
        for (const std::string& kind : kinds) {
            EXPECT_TRUE(allowed[path].contains(kind))
                << path << " newly uses the raw seam (" << kind << "): send and take typed records (gui/session)";
        }
    }
    for (const auto& [path, kinds] : allowed) {
        for (const std::string& kind : kinds) {
            EXPECT_TRUE(found[path].contains(kind))
                << path << " no longer uses " << kind << ": take it out of raw_seam.txt";
        }
    }
}

TEST(FeatureGraph, FeaturesIncludeNoHeaderThatIsTheSessionLayersOwn) {
    for (const auto& [path, text] : feature_sources()) {
        for (const std::string& header : session_only_headers) {
            EXPECT_EQ(text.find("#include \"" + header + "\""), std::string::npos)
                << path << " includes " << header << ", which is the session layer's own";
        }
    }
}

TEST(FeatureGraph, TheSessionLayerIncludesNoFeature) {
    size_t sources = 0;
    for (const auto& entry : fs::recursive_directory_iterator(session_dir)) {
        const fs::path path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h"))
            continue;
        ++sources;
        std::istringstream lines(read_file(path));
        for (std::string line; std::getline(lines, line);) {
            EXPECT_FALSE(line.starts_with("#include \"gui/features/"))
                << path.lexically_relative(session_dir).generic_string() << " includes a feature: " << line
                << " (declare a hook in gui/session that the feature joins)";
        }
    }
    EXPECT_GT(sources, 0u) << "found no sources in " << session_dir;
}

TEST(FeatureGraph, FindsTheCyclesItLooksFor) {
    const Graph graph = {{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}, {"d", {"a"}}, {"e", {"e"}}};
    EXPECT_EQ(folders_in_cycles(graph), (std::set<std::string>{"a", "b", "c"}));
    const std::map<std::string, std::string> sources = {
        {"a/one.cpp", "#include \"gui/session/b/two.h\"\n#include \"gui/session/a/own.h\"\n"},
        {"b/two.h", "#include \"base/x.h\"\n#include \"gui/session/ground.h\"\n"},
        {"ground.h", "#include \"gui/session/a/one.h\"\n"},
    };
    EXPECT_EQ(include_graph(sources, "#include \"gui/session/", "."),
              (Graph{{"a", {"b"}}, {"b", {"."}}, {".", {"a"}}}));
    EXPECT_EQ(include_graph(sources, "#include \"gui/session/"), (Graph{{"a", {"b"}}}));
    EXPECT_TRUE(names("x = event.a;", "event.a"));
    EXPECT_FALSE(names("x = event.ab;", "event.a"));
    EXPECT_FALSE(names("my_event.a", "event.a"));
    EXPECT_TRUE(names("main_window().chat_view", "main_window()"));
    EXPECT_FALSE(names("gui_main_window()", "main_window()"));
}
