import { failureOf, type JobMessage, type JobRunner } from './jobProtocol';

/** What the client needs of a Worker. */
export interface WorkerPort {
  postMessage(message: unknown, transfer: Transferable[]): void;
  addEventListener(type: 'message' | 'error' | 'messageerror', listener: (event: Event) => void): void;
  terminate(): void;
}

export interface RunOptions {
  onProgress?: (fraction: number) => void;
  /** Buffers of the arguments the worker may take over; the caller must not use them again. */
  transfer?: Transferable[];
}

interface Pending {
  resolve: (result: unknown) => void;
  reject: (failure: unknown) => void;
  onProgress?: (fraction: number) => void;
}

/**
 * Runs jobs in a worker, started with the first job. When no worker can start (no Worker in
 * this environment, or its script fails to load) the jobs run here instead, with the same
 * runners. A worker that dies takes its running jobs with it: they fail with a plain text, so the
 * screens show their own failure notice, and the next job starts a new worker.
 */
export class JobClient {
  private worker: Promise<WorkerPort | null> | null = null;
  private readonly pending = new Map<number, Pending>();
  private nextId = 1;

  constructor(
    private readonly runners: Record<string, JobRunner<never>>,
    private readonly startWorker: (() => WorkerPort) | null,
  ) {}

  async run<R>(kind: string, args: unknown, options: RunOptions = {}): Promise<R> {
    const worker = await this.ready();
    if (!worker) {
      const runner = this.runners[kind];
      if (!runner) throw new Error(`Unknown job: ${kind}`);
      const { result } = await runner(args as never, options.onProgress ?? (() => {}));
      return result as R;
    }
    const id = this.nextId++;
    return new Promise<R>((resolve, reject) => {
      this.pending.set(id, { resolve: resolve as (result: unknown) => void, reject, onProgress: options.onProgress });
      worker.postMessage({ id, kind, args }, options.transfer ?? []);
    });
  }

  /** Starts the worker ahead of the first job, so that job does not wait for its script. */
  warm(): void {
    void this.ready();
  }

  private ready(): Promise<WorkerPort | null> {
    this.worker ??= this.start();
    return this.worker;
  }

  private start(): Promise<WorkerPort | null> {
    let worker: WorkerPort;
    try {
      if (!this.startWorker) return Promise.resolve(null);
      worker = this.startWorker();
    } catch (error) {
      console.warn('PDF work runs on the page: the worker could not start', error);
      return Promise.resolve(null);
    }
    return new Promise((resolve) => {
      let started = false;
      worker.addEventListener('message', (event) => {
        const message = (event as MessageEvent<JobMessage>).data;
        if (message.type === 'ready') {
          started = true;
          resolve(worker);
          return;
        }
        const job = this.pending.get(message.id);
        if (!job) return;
        if (message.type === 'progress') job.onProgress?.(message.value);
        else {
          this.pending.delete(message.id);
          if (message.type === 'done') job.resolve(message.result);
          else job.reject(failureOf(message));
        }
      });
      worker.addEventListener('error', (event) => {
        if (!started) {
          console.warn('PDF work runs on the page: the worker script did not load', event);
          resolve(null);
          return;
        }
        this.lose(worker, 'The PDF worker stopped');
      });
      worker.addEventListener('messageerror', () => this.lose(worker, 'A PDF worker message could not be read'));
    });
  }

  private lose(worker: WorkerPort, reason: string): void {
    worker.terminate();
    this.worker = null;
    for (const job of this.pending.values()) job.reject(reason);
    this.pending.clear();
  }
}
