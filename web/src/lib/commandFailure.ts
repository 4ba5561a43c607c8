/**
 * A failed native command, whatever the reason (the command's own text, a refused call, an
 * unreadable reply). Deliberately not an Error: screens show an Error's message, and for
 * anything else their own fixed failure text, so no native message ever reaches the user.
 */
export class CommandFailure {
  constructor(
    readonly command: string,
    readonly detail: string,
  ) {}

  toString(): string {
    return `${this.command} failed: ${this.detail}`;
  }
}

/** A call of one of the program's own native commands. */
export type CommandCall = (command: string, args: Record<string, unknown>) => Promise<unknown>;

/** Runs `call`, turning any failure into a CommandFailure. */
export async function callCommand(
  call: CommandCall,
  command: string,
  args: Record<string, unknown>,
): Promise<unknown> {
  try {
    return await call(command, args);
  } catch (failure) {
    const detail = failure instanceof Error ? failure.message : String(failure);
    console.error(`[${command}]`, detail);
    throw new CommandFailure(command, detail);
  }
}

/** Bytes of a reply: a Uint8Array as the bridge decodes it, or a plain array of numbers. */
export function replyBytes(command: string, value: unknown): Uint8Array {
  if (value instanceof Uint8Array) return value;
  if (Array.isArray(value) && value.every((b) => Number.isInteger(b) && b >= 0 && b <= 255)) {
    return Uint8Array.from(value as number[]);
  }
  throw new CommandFailure(command, 'reply carries no byte array');
}

/** A whole non-negative number of a reply. */
export function replyCount(command: string, value: unknown): number {
  if (typeof value === 'number' && Number.isInteger(value) && value >= 0) return value;
  throw new CommandFailure(command, 'reply carries an invalid number');
}
