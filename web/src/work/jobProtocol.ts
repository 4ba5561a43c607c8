// The messages between the page and its worker for PDF work. The page posts one request per
// job; the worker answers with progress reports, then either the result or the failure's text.

export interface JobRequest {
  id: number;
  kind: string;
  args: unknown;
}

export type JobMessage =
  | { type: 'ready' }
  | { id: number; type: 'progress'; value: number }
  | { id: number; type: 'done'; result: unknown }
  /** `isError`: the job threw an Error (with this message), not some other value. */
  | { id: number; type: 'failed'; message: string; isError: boolean };

export interface JobOutcome<R> {
  result: R;
  /** Buffers of the result handed over rather than copied. */
  transfer: Transferable[];
}

export type JobRunner<A = never, R = unknown> = (args: A, onProgress: (fraction: number) => void) => Promise<JobOutcome<R>>;

export type Post = (message: JobMessage, transfer?: Transferable[]) => void;

/** Progress reports closer together than this are dropped, except the first and the last. */
const PROGRESS_INTERVAL_MS = 100;

/** The worker's side: runs each request with the runner of its kind and posts what happens. */
export function serveJobs(
  runners: Record<string, JobRunner<never>>,
  post: Post,
  now: () => number = () => performance.now(),
): (request: JobRequest) => Promise<void> {
  return async ({ id, kind, args }) => {
    let lastPosted = Number.NEGATIVE_INFINITY;
    const onProgress = (value: number) => {
      const at = now();
      if (value < 1 && at - lastPosted < PROGRESS_INTERVAL_MS) return;
      lastPosted = at;
      post({ id, type: 'progress', value });
    };
    try {
      const runner = runners[kind];
      if (!runner) throw new Error(`Unknown job: ${kind}`);
      const { result, transfer } = await runner(args as never, onProgress);
      post({ id, type: 'done', result }, transfer);
    } catch (error) {
      post({ id, type: 'failed', message: error instanceof Error ? error.message : String(error), isError: error instanceof Error });
    }
  };
}

/** The failure a job reached the page with: its Error again, or its text when it was none. */
export function failureOf(message: Extract<JobMessage, { type: 'failed' }>): unknown {
  return message.isError ? new Error(message.message) : message.message;
}
