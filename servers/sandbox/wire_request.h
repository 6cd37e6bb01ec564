#pragma once
// An incoming call in the wire forms both servers accept: a GET query, a URL-encoded or multipart
// form, a raw JSON object, or (game server) the encrypted JSON envelope. Parsing keeps every
// parameter in arrival order with the text that was signed, so the signature can be checked.
#include <string>
#include <string_view>
#include <vector>

struct IncomingPart {
    std::string name;
    std::string content;
    bool isFile = false;
};

// What the HTTP layer hands over (multipart bodies are split by ParseWireRequest).
struct IncomingRequest {
    std::string method;      // "GET", "POST", ...
    std::string target;      // raw request target, query included
    std::string contentType; // of the body
    std::string body;
};

struct WireParam {
    std::string key;
    std::string value; // as the client meant it
    std::string raw;   // in a GET query: the value with "&" written as "%26" (its signed form
                       // under keys containing "picture"); equals value otherwise
    bool binary = false;
};

struct WireRequest {
    enum class Form { Query, UrlEncoded, Multipart, Json, Envelope };
    Form form = Form::Query;
    bool isGet = false;
    std::vector<WireParam> params; // without the signature
    std::string signature;         // empty when none was sent
    bool hasSignature = false;
    // The envelope's own members; its inner JSON is parsed separately once opened.
    std::string envelopeEncrypted;
    std::string envelopeTimestamp;
    std::string error; // non-empty: the request could not be read, and says why

    // First value under key, or null.
    const std::string* Find(std::string_view key) const;
};

WireRequest ParseWireRequest(const IncomingRequest& in);
// Reads a JSON object body (also the opened envelope). Texts are taken as they are; numbers and
// flags in their default text forms (5, 4.99, True).
WireRequest ParseJsonBody(std::string_view json);

// Form decoding: "+" is a blank and %XX a byte; false for a broken escape.
bool FormDecode(std::string_view in, std::string& out);
// The path part of a request target.
std::string TargetPath(const std::string& target);
