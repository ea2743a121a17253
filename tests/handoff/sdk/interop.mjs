// Connects the official MCP TypeScript client to a server over streamable
// HTTP and prints what it saw as one JSON line.
// Usage: node interop.mjs <sdk folder> <server url>
const [sdkFolder, url] = process.argv.slice(2);
const sdk = `${sdkFolder}/node_modules/@modelcontextprotocol/sdk/dist/esm`;
const { Client } = await import(`${sdk}/client/index.js`);
const { StreamableHTTPClientTransport } = await import(`${sdk}/client/streamableHttp.js`);

const client = new Client({ name: "tollix-interop", version: "1.0.0" });
await client.connect(new StreamableHTTPClientTransport(new URL(url)));
const tools = await client.listTools();
const prompts = await client.listPrompts();
const pending = await client.callTool({ name: "list_pending_handoffs", arguments: {} });
const list = JSON.parse(pending.content[0].text);
const report = await client.callTool({ name: "get_report", arguments: { id: list.handoffs[0].id } });
const prompt = await client.getPrompt({ name: "work_bugs", arguments: { bug: "12" } });
await client.close();

console.log(JSON.stringify({
  server: client.getServerVersion(),
  tools: tools.tools.map((tool) => tool.name),
  prompts: prompts.prompts.map((prompt) => prompt.name),
  pending: list.handoffs.map((bug) => bug.number),
  reportTitle: JSON.parse(report.content[0].text).title,
  reportIsError: report.isError,
  promptEnd: prompt.messages[0].content.text.split("\n").pop(),
}));
