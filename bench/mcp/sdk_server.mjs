// The official TypeScript SDK's stateless streamable-HTTP server serving the
// same four tools, for comparison with Tollix's server. list_pending_handoffs
// answers with the very text Tollix's server gives for its library.
// Usage: node sdk_server.mjs <sdk folder> <port> <tollix server url>
import { createServer } from "node:http";
import { createRequire } from "node:module";

const [folder, port, tollixUrl] = process.argv.slice(2);
const require = createRequire(`${folder}/package.json`);
const { McpServer } = require("@modelcontextprotocol/sdk/server/mcp.js");
const { StreamableHTTPServerTransport } = require("@modelcontextprotocol/sdk/server/streamableHttp.js");
const { z } = require("zod");

const answer = await fetch(tollixUrl, {
  method: "POST",
  headers: { "Content-Type": "application/json" },
  body: JSON.stringify({ jsonrpc: "2.0", id: 1, method: "tools/call",
                         params: { name: "list_pending_handoffs", arguments: {} } }),
});
const pendingText = (await answer.json()).result.content[0].text;
const text = (value) => ({ content: [{ type: "text", text: value }] });

function makeServer() {
  const server = new McpServer({ name: "sdk-comparison", version: "1.0.0" });
  server.registerTool("list_pending_handoffs",
    { description: "List analyzed bug reports that are ready for a coding agent to fix.",
      inputSchema: { include_all: z.boolean().optional() } },
    async () => text(pendingText));
  server.registerTool("get_report",
    { description: "Get the full coding-agent handoff for one bug.", inputSchema: { id: z.string() } },
    async ({ id }) => text(JSON.stringify({ id })));
  server.registerTool("claim_task",
    { description: "Mark a bug as claimed by an agent.",
      inputSchema: { id: z.string(), agent: z.string().optional(), force: z.boolean().optional() } },
    async ({ id }) => text(JSON.stringify({ claimed: true, id })));
  server.registerTool("post_result",
    { description: "Report the outcome of working a bug.",
      inputSchema: { id: z.string(), state: z.enum(["claimed", "done"]).optional(),
                     branch: z.string().optional(), pull_request: z.string().optional(),
                     notes: z.string().optional() } },
    async ({ id }) => text(JSON.stringify({ updated: true, id })));
  return server;
}

createServer(async (request, response) => {
  let body = "";
  for await (const chunk of request) body += chunk;
  // Stateless: a new server and transport for every request.
  const server = makeServer();
  const transport = new StreamableHTTPServerTransport({ sessionIdGenerator: undefined,
                                                        enableJsonResponse: true });
  response.on("close", () => { transport.close(); server.close(); });
  await server.connect(transport);
  await transport.handleRequest(request, response, JSON.parse(body));
}).listen(Number(port), "127.0.0.1", () => console.log("listening"));
