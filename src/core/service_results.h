#pragma once

// Result codes of service calls. They travel on to the GUI as the rc of worker events.

inline constexpr int API_OK = 0;
inline constexpr int API_ERR_RANDOM = 100;
inline constexpr int API_ERR_NO_MEMORY = 121;
inline constexpr int API_ERR_TRANSPORT = 200; ///< Not connected, or no answer came.
inline constexpr int API_ERR_MALFORMED = 201;
inline constexpr int API_ERR_UNEXPECTED = 202;
inline constexpr int API_ERR_RPC = 203; ///< The service refused; its error name comes with the result.
inline constexpr int API_ERR_PARSE = 204;
inline constexpr int API_ERR_EMPTY = 205;
inline constexpr int API_ERR_BAD_ARG = 210; ///< A check failed before anything was sent.
