// A small static server for the built site (any static server will do: docs/web.md).
//   node hosts/web/serve.mjs DIR [--host ADDRESS] [--port N] [--log]
// Serves DIR's files with their types (.wasm as application/wasm, which browsers need to
// compile it as it arrives), gzipped for browsers that take it, and asks browsers to check
// every file with the server before using a copy of their own (an unchanged file is answered
// "304 Not Modified": the service worker's check at install costs nothing then). Prints one
// line "serving http://HOST:PORT/" once it listens (port 0: any free one); with --log, one line
// "sent STATUS BYTES PATH" per answer (the bytes of its body, as sent).
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { gzipSync } from "node:zlib";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".txt": "text/plain; charset=utf-8",
};

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args.splice(i, 2)[1] : fallback;
};
const host = option("--host", "127.0.0.1");
const port = Number(option("--port", "8080"));
const logging = args.includes("--log");
if (logging) args.splice(args.indexOf("--log"), 1);
const root = resolve(args[0] || ".");

// Each file is compressed once per version of it.
const compressed = new Map();
function gzipped(file, tag, body) {
  const kept = compressed.get(file);
  if (kept && kept.tag === tag) return kept.body;
  const packed = gzipSync(body, { level: 9 });
  compressed.set(file, { tag, body: packed });
  return packed;
}

const server = createServer(async (req, res) => {
  if (logging) {
    let sent = 0;
    const write = res.write.bind(res), end = res.end.bind(res);
    const count = (chunk) => (sent += chunk && typeof chunk !== "function" ? Buffer.byteLength(chunk) : 0);
    res.write = (chunk, ...rest) => (count(chunk), write(chunk, ...rest));
    res.end = (chunk, ...rest) => (count(chunk), end(chunk, ...rest));
    res.on("finish", () => console.log(`sent ${res.statusCode} ${sent} ${req.url}`));
  }
  try {
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405).end();
      return;
    }
    const path = decodeURIComponent(new URL(req.url, "http://x").pathname);
    let file = normalize(join(root, path));
    // Nothing outside the folder, whatever the address says.
    if (file !== root && !file.startsWith(root + sep)) {
      res.writeHead(403).end();
      return;
    }
    if ((await stat(file).catch(() => null))?.isDirectory()) file = join(file, "index.html");
    const info = await stat(file);
    const tag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}"`;
    const headers = {
      "Content-Type": TYPES[extname(file)] || "application/octet-stream",
      "Cache-Control": "no-cache",
      ETag: tag,
      "Last-Modified": info.mtime.toUTCString(),
      Vary: "Accept-Encoding",
    };
    if (req.headers["if-none-match"] === tag) {
      res.writeHead(304, headers).end();
      return;
    }
    let body = await readFile(file);
    if (/\bgzip\b/.test(req.headers["accept-encoding"] || "")) {
      body = gzipped(file, tag, body);
      headers["Content-Encoding"] = "gzip";
    }
    headers["Content-Length"] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === "HEAD" ? undefined : body);
  } catch {
    res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
  }
});
server.listen(port, host, () => {
  const where = server.address();
  const shown = where.family === "IPv6" ? `[${where.address}]` : where.address;
  console.log(`serving http://${shown}:${where.port}/`);
});
